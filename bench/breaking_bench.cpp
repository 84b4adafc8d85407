// Breaking the shipped saw blade, the two branch models and a 10,000-triangle sphere: the cut
// alone (both halves of one plane, caps included, as a break runs it for every part of every
// cascade), the cut of a whole two-cascade break, and a whole break with its physics fragments.
#include <benchmark/benchmark.h>

#include "engine/core/Memory.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "breaking/MeshDestroyer.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/scene/World.h"
#include "game/scene/SceneMeshes.h"

namespace {

// The blade radius of the game's saws, and the cascades the game gives saws and branches.
constexpr float kSawRadius = 2.0f;
constexpr int kShippedCascades = 2;
constexpr std::uint64_t kSeed = 20240611;

struct BenchMesh {
  const char* name;
  std::function<eng::MeshPtr()> make;
};

const std::vector<BenchMesh>& Meshes() {
  static const std::vector<BenchMesh> meshes = {
      {"SawBlade", [] { return SceneMeshes::SawBladeAlongX(kSawRadius); }},
      {"Branch0", [] { return SceneMeshes::Branch(0); }},
      {"Branch1", [] { return SceneMeshes::Branch(1); }},
      // 2 x 100 segments x (51 - 1) rings = 10,000 triangles.
      {"Sphere10k", [] { return eng::Primitives::Sphere(0.5f, 51, 100); }},
  };
  return meshes;
}

std::size_t TriangleCount(const PartMesh& part) {
  std::size_t count = 0;
  for (const auto& list : part.Triangles) count += list.size() / 3;
  return count;
}

// One plane, both halves with their caps: the work of one part in one cascade.
void BM_CutBothHalves(benchmark::State& state, const BenchMesh& benchMesh) {
  const eng::MeshPtr mesh = benchMesh.make();
  const PartMesh source = MeshDestroyer::FirstPart(*mesh);
  eng::Random random(kSeed);
  const CutPlane plane = MeshDestroyer::DrawCutPlane(random, source);
  MeshDestroyer destroyer;
  const std::array<PartMesh, 2> probe = destroyer.CutInTwo(source, plane);
  const auto produced = static_cast<double>(TriangleCount(probe[0]) + TriangleCount(probe[1]));
  // The halves of the previous cut stay alive while the next is made, as a break keeps its
  // list of parts while it cuts them: freeing everything at once would let the allocator hand
  // the pages back to the system every iteration and time page faults instead of the cut.
  std::array<PartMesh, 2> previous;
  for (auto _ : state) {
    std::array<PartMesh, 2> halves = destroyer.CutInTwo(source, plane);
    benchmark::DoNotOptimize(halves[0].Vertices.data());
    benchmark::DoNotOptimize(halves[1].Vertices.data());
    previous = std::move(halves);
  }
  state.counters["source_triangles"] = static_cast<double>(TriangleCount(source));
  state.counters["triangles"] = produced;
  // Triangles written, caps included: both halves together.
  state.counters["triangles_per_second"] = benchmark::Counter(produced, benchmark::Counter::kIsIterationInvariantRate);
}

// The cutting of a whole break as the game ships it (two cascades, four parts): every plane
// drawn as the break draws it from the same seed.
void BM_CutShippedCascades(benchmark::State& state, const BenchMesh& benchMesh) {
  const eng::MeshPtr mesh = benchMesh.make();
  const PartMesh source = MeshDestroyer::FirstPart(*mesh);
  MeshDestroyer destroyer;
  double produced = 0;
  {
    eng::Random random(kSeed);
    destroyer.CutCascades = 1;
    for (const PartMesh& part : destroyer.CutIntoParts(source, random)) produced += static_cast<double>(TriangleCount(part));
    random.Seed(kSeed);
    destroyer.CutCascades = kShippedCascades;
    for (const PartMesh& part : destroyer.CutIntoParts(source, random)) produced += static_cast<double>(TriangleCount(part));
  }
  std::vector<PartMesh> previous;  // kept alive across one iteration, as above
  for (auto _ : state) {
    eng::Random random(kSeed);
    std::vector<PartMesh> parts = destroyer.CutIntoParts(source, random);
    benchmark::DoNotOptimize(parts.data());
    previous = std::move(parts);
  }
  // Every half written in both passes, caps included.
  state.counters["triangles"] = produced;
  state.counters["triangles_per_second"] = benchmark::Counter(produced, benchmark::Counter::kIsIterationInvariantRate);
}

// A whole break into physics fragments: cutting, fragment meshes, convex hulls and bodies.
void BM_JustBreak(benchmark::State& state, const BenchMesh& benchMesh) {
  const int cascades = static_cast<int>(state.range(0));
  const eng::MeshPtr mesh = benchMesh.make();
  const std::vector<eng::MaterialPtr> materials{eng::Material::Create(eng::Color::Hex(0x8b5a2b)),
                                                eng::Material::Create(eng::Color::Hex(0x4d9a3a))};
  eng::World world;
  world.Rng().Seed(kSeed);
  eng::Log::SetConsoleEnabled(false);  // the per-fragment log lines would time the terminal
  for (auto _ : state) {
    state.PauseTiming();
    eng::Object* object = world.CreateObject(benchMesh.name);
    object->AddComponent<eng::MeshRenderer>(mesh, materials);
    auto* destroyer = object->AddComponent<MeshDestroyer>();
    destroyer->CutCascades = cascades;
    destroyer->ExplodeForce = 20;
    state.ResumeTiming();

    destroyer->JustBreak(1);

    state.PauseTiming();
    for (eng::Object* fragment : world.FindWithTag("TRASH")) world.Destroy(fragment);
    world.Step();
    state.ResumeTiming();
  }
  state.counters["source_triangles"] = static_cast<double>(TriangleCount(MeshDestroyer::FirstPart(*mesh)));
}

const bool kRegistered = [] {
  for (const BenchMesh& m : Meshes()) {
    benchmark::RegisterBenchmark((std::string("BM_CutBothHalves/") + m.name).c_str(), BM_CutBothHalves, m)
        ->Unit(benchmark::kMicrosecond);
  }
  for (const BenchMesh& m : Meshes()) {
    benchmark::RegisterBenchmark((std::string("BM_CutShippedCascades/") + m.name).c_str(), BM_CutShippedCascades, m)
        ->Unit(benchmark::kMicrosecond);
  }
  for (const BenchMesh& m : Meshes()) {
    benchmark::RegisterBenchmark((std::string("BM_JustBreak/") + m.name).c_str(), BM_JustBreak, m)
        ->Arg(1)
        ->Arg(kShippedCascades)
        ->Unit(benchmark::kMicrosecond);
  }
  return true;
}();

}  // namespace

int main(int argc, char** argv) {
  eng::KeepFreedMemory();  // as the game does at start-up
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
