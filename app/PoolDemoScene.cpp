#include "app/PoolDemoScene.h"

#include <memory>
#include <string>
#include <vector>

#include "app/DemoScene.h"
#include "app/demo/PoolDemo.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "pool/NaPrefabPool.h"
#include "pool/NaSpawnPool.h"

namespace {

namespace pm = Tallwick::PoolManager;

/// A template of one coloured mesh.
eng::Template ShapeTemplate(const std::string& name, eng::MeshPtr (*mesh)(), eng::Color color) {
  eng::Template t;
  t.name = name;
  t.build = [name, mesh, color](eng::Object& root) {
    root.AddComponent<eng::MeshRenderer>(mesh(), std::vector<eng::MaterialPtr>{eng::Material::Create(color, name)});
  };
  return t;
}

eng::MeshPtr Cube() { return eng::Primitives::Box({0.8f, 0.8f, 0.8f}); }
eng::MeshPtr Sphere() { return eng::Primitives::Sphere(0.45f); }
eng::MeshPtr Cylinder() { return eng::Primitives::Cylinder(0.35f, 1.0f); }

/// One of the two demonstration scenes: a camera looking at the z = 0 plane, the panel with its
/// template list, and the spawn pool "Shape" with template pools for "Cube" and "Sphere".
void BuildPoolScene(eng::World& w) {
  eng::Object* camera = w.CreateObject("Main Camera");
  camera->SetTag("MainCamera");
  camera->SetPosition({0, 0, -12});
  auto* cam = camera->AddComponent<eng::Camera>();
  cam->SetFieldOfView(50);
  cam->SetClearFlags(eng::CameraClearFlags::SolidColor);
  cam->SetBackgroundColor(eng::Color::Hex(0x263238));

  const eng::Template cube = ShapeTemplate("Cube", &Cube, eng::Color::Hex(0xE53935));
  const eng::Template sphere = ShapeTemplate("Sphere", &Sphere, eng::Color::Hex(0x1E88E5));
  const eng::Template cylinder = ShapeTemplate("Cylinder", &Cylinder, eng::Color::Hex(0x43A047));

  // A panel of a later scene finds the first one and removes itself.
  auto* panel = w.CreateObject("PoolDemo")->AddComponent<pm::PoolDemo>();
  panel->prefabList = {cube, sphere, cylinder};

  // Cubes: made ahead, at most 8 on screen, the oldest taken over beyond that.
  auto cubes = std::make_shared<pm::NaPrefabPool>(&cube);
  cubes->preloadAmount = 4;
  cubes->limitInstances = true;
  cubes->limitAmount = 8;
  cubes->limitFIFO = true;
  // Spheres: made over a few frames, surplus culled a second after despawns.
  auto spheres = std::make_shared<pm::NaPrefabPool>(&sphere);
  spheres->preloadAmount = 6;
  spheres->preloadTime = true;
  spheres->preloadFrames = 3;
  spheres->preloadDelay = 0.2f;
  spheres->cullDespawned = true;
  spheres->cullAbove = 6;
  spheres->cullDelay = 1;
  spheres->cullMaxPerPass = 2;
  auto* shapes = w.CreateObject("Shape Pool")->AddComponent<pm::NaSpawnPool>();
  shapes->poolName = pm::PoolDemo::kShapePool;
  shapes->_preloadPrefabPools = {cubes, spheres};
  AddDemoBackKey(w);
}

}  // namespace

void BuildPoolDemo(eng::World& w) {
  if (!w.HasScene(pm::PoolDemo::kStartScene)) w.RegisterScene(pm::PoolDemo::kStartScene, BuildPoolScene);
  if (!w.HasScene(pm::PoolDemo::kOptionScene)) w.RegisterScene(pm::PoolDemo::kOptionScene, BuildPoolScene);
  (void)w.LoadScene(pm::PoolDemo::kStartScene);
}
