#include "breaking/Breaker.h"

#include <memory>
#include <string>
#include <vector>

#include "breaking/DelayedDestroy.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/World.h"

namespace {

constexpr int kFleckLayer = 8;

template <class T>
T At(const std::vector<T>& values, std::uint32_t index) {
  return index < values.size() ? values[index] : T{};
}

}  // namespace

void Breaker::OnFirstFrame() { myscale = GetObject().LocalScale(); }

void Breaker::JustBreak() { StartRoutine(SplitMesh()); }

eng::Routine Breaker::SplitMesh() {
  // An object draws with one of the two renderers, so this almost always waits: by then the
  // breaker's own first frame has taken the scale, whoever started the routine.
  if (!GetComponent<eng::MeshRenderer>() || !GetComponent<eng::SkinnedMeshRenderer>()) {
    co_await eng::NextFrame{};
  }

  eng::Object& self = GetObject();
  eng::World& world = GetWorld();
  if (auto* collider = GetComponent<eng::Collider>()) collider->SetEnabled(false);

  const eng::Renderer* source = GetComponent<eng::MeshRenderer>();
  if (!source) source = GetComponent<eng::SkinnedMeshRenderer>();
  eng::MeshPtr mesh = source ? source->SharedMesh() : nullptr;
  if (!mesh) mesh = std::make_shared<eng::Mesh>();

  const std::vector<eng::Vec3>& vertices = mesh->vertices;
  const std::vector<eng::Vec3>& normals = mesh->normals;
  const std::vector<eng::Vec2>& uvs = mesh->uv;
  // A generator of the breaker's own leaves the run's sequence to the play.
  eng::Random& rng = random ? *random : world.Rng();

  for (int s = 0; s < mesh->SubMeshCount(); ++s) {
    const std::vector<std::uint32_t>& indices = mesh->GetTriangles(s);
    // With fewer materials than sub-meshes the last one draws the rest, as on the renderer.
    const eng::MaterialPtr material = source ? source->MaterialFor(s) : nullptr;
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
      const std::uint32_t t[3] = {indices[i], indices[i + 1], indices[i + 2]};
      // A triangle pointing past the vertices has nothing to show.
      if (t[0] >= vertices.size() || t[1] >= vertices.size() || t[2] >= vertices.size()) continue;

      auto fleckMesh = std::make_shared<eng::Mesh>();
      for (std::uint32_t index : t) {
        fleckMesh->vertices.push_back(vertices[index]);
        fleckMesh->normals.push_back(At(normals, index));
        fleckMesh->uv.push_back(At(uvs, index));
      }
      // Both windings: the fleck shows from either face.
      fleckMesh->SetTriangles({0, 1, 2, 2, 1, 0}, 0);

      eng::Object* fleck = world.CreateObject("Fleck " + std::to_string(i / 3));
      fleck->SetPosition(self.Position());
      fleck->SetRotation(self.Rotation());
      fleck->AddComponent<eng::MeshRenderer>(
          fleckMesh, material ? std::vector<eng::MaterialPtr>{material} : std::vector<eng::MaterialPtr>{});

      auto* box = fleck->AddComponent<eng::BoxCollider>();
      box->FitTo(*fleckMesh);
      if (Physic) {
        box->SetFriction(Physic->fFriction);
        box->SetBounce(Physic->fBounce);
      }
      // A flat fleck gets some thickness. A fleck flat in y also has its depth set to 0.1, not
      // kept: the flecks have always been made this way.
      eng::Vec3 size = box->Size();
      if (size.x <= 0) size = {MinSize, size.y, size.z};
      if (size.y <= 0) size = {size.x, MinSize, 0.1f};
      if (size.z <= 0) size = {size.x, size.y, MinSize};
      box->SetSize(size);

      auto* body = fleck->AddComponent<eng::Rigidbody>();
      const float r1 = rng.Range(-0.5f, 0.5f);
      const float r2 = rng.Range(0.0f, 0.5f);
      const float r3 = rng.Range(-0.5f, 0.5f);
      body->AddExplosionForce(ExplostionForce, self.Position() + eng::Vec3{r1, r2, r3}, ExplotionRadius,
                              0.0f, eng::ForceMode::Force);

      fleck->SetLocalScale(myscale);
      fleck->SetLayer(kFleckLayer);
      DelayedDestroy::Schedule(*fleck, TimeDestroy);
    }
  }

  self.SendMessageUpwards("Breaked");
  if (auto* renderer = GetComponent<eng::Renderer>()) renderer->SetEnabled(false);
  co_await eng::Seconds(1.0f);
}
