// Breaking a 500-triangle mesh: the cut alone, and a whole break into physics fragments.
#include <benchmark/benchmark.h>

#include <vector>

#include "breaking/MeshDestroyer.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/scene/World.h"

namespace {

// 2 x 25 segments x (11 - 1) rings = 500 triangles.
eng::MeshPtr FiveHundredTriangles() { return eng::Primitives::Sphere(0.5f, 11, 25); }

void BM_GenerateMeshBothHalves(benchmark::State& state) {
  const eng::MeshPtr mesh = FiveHundredTriangles();
  PartMesh source;
  source.Vertices = mesh->vertices;
  source.Normals = mesh->normals;
  source.UV = mesh->uv;
  source.Triangles = {mesh->GetTriangles(0)};
  const CutPlane plane = CutPlane::FromNormalAndPoint({0.3f, 1.0f, -0.2f}, {0.05f, 0.1f, 0});
  MeshDestroyer destroyer;
  for (auto _ : state) {
    PartMesh left = destroyer.GenerateMesh(source, plane, true);
    PartMesh right = destroyer.GenerateMesh(source, plane, false);
    benchmark::DoNotOptimize(left.Vertices.data());
    benchmark::DoNotOptimize(right.Vertices.data());
  }
  state.counters["triangles"] = static_cast<double>(mesh->GetTriangles(0).size() / 3);
}
BENCHMARK(BM_GenerateMeshBothHalves);

void BM_JustBreak(benchmark::State& state) {
  const int cascades = static_cast<int>(state.range(0));
  const eng::MeshPtr mesh = FiveHundredTriangles();
  const std::vector<eng::MaterialPtr> materials{eng::Material::Create(eng::Color::Hex(0x8b5a2b))};
  eng::World world;
  eng::Log::SetConsoleEnabled(false);  // the per-fragment log lines would time the terminal
  for (auto _ : state) {
    state.PauseTiming();
    eng::Object* branch = world.CreateObject("Branch");
    branch->AddComponent<eng::MeshRenderer>(mesh, materials);
    auto* destroyer = branch->AddComponent<MeshDestroyer>();
    destroyer->CutCascades = cascades;
    destroyer->ExplodeForce = 20;
    state.ResumeTiming();

    destroyer->JustBreak(1);

    state.PauseTiming();
    for (eng::Object* fragment : world.FindWithTag("TRASH")) world.Destroy(fragment);
    world.Step();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_JustBreak)->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
