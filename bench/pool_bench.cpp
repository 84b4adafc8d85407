// One spawn and one despawn of the same template, in steady state: through a spawn pool, through
// a bare free list of the same pre-made objects switched on and off, and as a fresh instance
// made and destroyed. Each runs with and without a box collider; `allocs_per_pair` counts the
// heap allocations of one pair.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/AllocCounter.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/scene/World.h"
#include "pool/NaPrefabPool.h"
#include "pool/NaSpawnPool.h"

namespace {

using Tallwick::PoolManager::NaPrefabPool;
using Tallwick::PoolManager::NaSpawnPool;

// Instances kept ready, and pairs run between two frames of the world.
constexpr int kPreload = 16;
constexpr int kPairsPerFrame = 64;

// A little game logic on every instance, as the pooled shapes of the game carry.
class Spinner : public eng::Component {
 public:
  float fAngle = 0;
  void OnStep() override { fAngle += GetWorld().DeltaTime(); }
};

eng::Template ShapeTemplate(bool withCollider) {
  eng::Template t;
  t.name = withCollider ? "BoxedCube" : "Cube";
  static const eng::MeshPtr mesh = eng::Primitives::Box();
  t.build = [withCollider](eng::Object& root) {
    root.AddComponent<eng::MeshRenderer>(mesh, std::vector<eng::MaterialPtr>{});
    root.AddComponent<Spinner>();
    if (withCollider) root.AddComponent<eng::BoxCollider>();
  };
  return t;
}

struct BenchWorld {
  eng::World world;
  BenchWorld() {
    eng::Log::SetConsoleEnabled(false);
    eng::PhysicsWorld::Of(world);
    world.CreateObject("Ground")->AddComponent<eng::BoxCollider>(eng::Vec3{100, 1, 100}, eng::Vec3{0, -5, 0});
  }
};

void Report(benchmark::State& state, std::size_t allocations, std::int64_t pairs) {
  state.SetItemsProcessed(pairs);
  state.counters["allocs_per_pair"] = static_cast<double>(allocations) / static_cast<double>(pairs);
}

void BM_PoolSpawnDespawn(benchmark::State& state) {
  BenchWorld w;
  const eng::Template tmpl = ShapeTemplate(state.range(0) != 0);
  eng::Object* holder = w.world.CreateObject("Shapes Pool");
  auto* pool = holder->AddComponent<NaSpawnPool>();
  pool->poolName = "Shapes";
  auto prefabPool = std::make_shared<NaPrefabPool>(&tmpl);
  prefabPool->preloadAmount = kPreload;
  (void)pool->CreatePrefabPool(prefabPool);
  for (int i = 0; i < 2 * kPairsPerFrame; ++i) pool->Despawn(pool->Spawn(0));
  w.world.Step();

  std::size_t allocations = 0;
  std::int64_t pairs = 0;
  for (auto _ : state) {
    const std::size_t before = bench::Allocations();
    for (int i = 0; i < kPairsPerFrame; ++i) {
      eng::Object* o = pool->Spawn(0);
      benchmark::DoNotOptimize(o);
      pool->Despawn(o);
    }
    allocations += bench::Allocations() - before;
    pairs += kPairsPerFrame;
  }
  Report(state, allocations, pairs);
}
BENCHMARK(BM_PoolSpawnDespawn)->ArgName("collider")->Arg(0)->Arg(1);

void BM_FreeListSpawnDespawn(benchmark::State& state) {
  BenchWorld w;
  const eng::Template tmpl = ShapeTemplate(state.range(0) != 0);
  eng::Object* holder = w.world.CreateObject("Shapes");
  std::vector<eng::Object*> free;
  for (int i = 0; i < kPreload; ++i) {
    eng::Object* o = w.world.Instantiate(tmpl, holder);
    o->SetActive(false);
    free.push_back(o);
  }
  w.world.Step();

  std::size_t allocations = 0;
  std::int64_t pairs = 0;
  for (auto _ : state) {
    const std::size_t before = bench::Allocations();
    for (int i = 0; i < kPairsPerFrame; ++i) {
      eng::Object* o = free.back();
      free.pop_back();
      o->SetActive(true);
      benchmark::DoNotOptimize(o);
      o->SetActive(false);
      free.push_back(o);
    }
    allocations += bench::Allocations() - before;
    pairs += kPairsPerFrame;
  }
  Report(state, allocations, pairs);
}
BENCHMARK(BM_FreeListSpawnDespawn)->ArgName("collider")->Arg(0)->Arg(1);

void BM_InstantiateDestroy(benchmark::State& state) {
  BenchWorld w;
  const eng::Template tmpl = ShapeTemplate(state.range(0) != 0);
  eng::Object* holder = w.world.CreateObject("Shapes");
  w.world.Step();

  std::size_t allocations = 0;
  std::int64_t pairs = 0;
  for (auto _ : state) {
    const std::size_t before = bench::Allocations();
    for (int i = 0; i < kPairsPerFrame; ++i) {
      eng::Object* o = w.world.Instantiate(tmpl, holder);
      benchmark::DoNotOptimize(o);
      w.world.Destroy(o);
    }
    // Destruction happens at the end of the frame.
    w.world.Step();
    allocations += bench::Allocations() - before;
    pairs += kPairsPerFrame;
  }
  Report(state, allocations, pairs);
}
BENCHMARK(BM_InstantiateDestroy)->ArgName("collider")->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
