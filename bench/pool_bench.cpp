// One spawn and one despawn of the same template, in steady state: through a spawn pool, through
// a bare free list of the same pre-made objects switched on and off, and as a fresh instance
// made and destroyed. Each runs with and without a box collider; `allocs_per_pair` counts the
// heap allocations of one pair.
#include <benchmark/benchmark.h>

#include <cstdint>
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

// A world with physics and a ground, and the shape template of the benchmark's argument.
struct BenchWorld {
  eng::World world;
  eng::Template tmpl;
  explicit BenchWorld(const benchmark::State& state) : tmpl(ShapeTemplate(state.range(0) != 0)) {
    eng::Log::SetConsoleEnabled(false);
    eng::PhysicsWorld::Of(world);
    world.CreateObject("Ground")->AddComponent<eng::BoxCollider>(eng::Vec3{100, 1, 100}, eng::Vec3{0, -5, 0});
  }
};

// Through a spawn pool whose template pool preloaded its instances; warmed up with a few frames'
// worth of pairs, so that every list has reached its size.
struct ThroughPool : BenchWorld {
  NaSpawnPool* pool = nullptr;
  explicit ThroughPool(const benchmark::State& state) : BenchWorld(state) {
    pool = world.CreateObject("Shapes Pool")->AddComponent<NaSpawnPool>();
    pool->poolName = "Shapes";
    auto prefabPool = std::make_shared<NaPrefabPool>(&tmpl);
    prefabPool->preloadAmount = kPreload;
    (void)pool->CreatePrefabPool(prefabPool);
    for (int i = 0; i < 2 * kPairsPerFrame; ++i) Despawn(Spawn());
    world.Step();
  }
  eng::Object* Spawn() { return pool->Spawn(0); }
  void Despawn(eng::Object* o) { pool->Despawn(o); }
  void EndFrame() {}
};

// The same pre-made objects switched on and off, handed out in the pool's order (the one
// switched off longest first), so that the two differ only by the pool's own bookkeeping.
struct ThroughFreeList : BenchWorld {
  std::vector<eng::Object*> free;  // a ring: taken at `next`, put back behind the last one
  std::size_t next = 0;
  explicit ThroughFreeList(const benchmark::State& state) : BenchWorld(state) {
    eng::Object* holder = world.CreateObject("Shapes");
    for (int i = 0; i < kPreload; ++i) {
      eng::Object* o = world.Instantiate(tmpl, holder);
      o->SetActive(false);
      free.push_back(o);
    }
    for (int i = 0; i < 2 * kPairsPerFrame; ++i) Despawn(Spawn());
    world.Step();
  }
  // One object is out at a time, so it goes back into the place it was taken from.
  eng::Object* Spawn() {
    eng::Object* o = free[next];
    o->SetActive(true);
    return o;
  }
  void Despawn(eng::Object* o) {
    o->SetActive(false);
    free[next] = o;
    next = (next + 1) % free.size();
  }
  void EndFrame() {}
};

// A fresh instance made and destroyed; destruction happens at the end of the frame.
struct ThroughInstances : BenchWorld {
  eng::Object* holder = nullptr;
  explicit ThroughInstances(const benchmark::State& state) : BenchWorld(state) {
    holder = world.CreateObject("Shapes");
    world.Step();
  }
  eng::Object* Spawn() { return world.Instantiate(tmpl, holder); }
  void Despawn(eng::Object* o) { world.Destroy(o); }
  void EndFrame() { world.Step(); }
};

template <class Through>
void SpawnDespawnPairs(benchmark::State& state) {
  Through through(state);
  std::size_t allocations = 0;
  std::int64_t pairs = 0;
  for (auto _ : state) {
    const std::size_t before = bench::Allocations();
    for (int i = 0; i < kPairsPerFrame; ++i) {
      eng::Object* o = through.Spawn();
      benchmark::DoNotOptimize(o);
      through.Despawn(o);
    }
    through.EndFrame();
    allocations += bench::Allocations() - before;
    pairs += kPairsPerFrame;
  }
  state.SetItemsProcessed(pairs);
  state.counters["allocs_per_pair"] = static_cast<double>(allocations) / static_cast<double>(pairs);
}

void BM_PoolSpawnDespawn(benchmark::State& state) { SpawnDespawnPairs<ThroughPool>(state); }
void BM_FreeListSpawnDespawn(benchmark::State& state) { SpawnDespawnPairs<ThroughFreeList>(state); }
void BM_InstantiateDestroy(benchmark::State& state) { SpawnDespawnPairs<ThroughInstances>(state); }

BENCHMARK(BM_PoolSpawnDespawn)->ArgName("collider")->Arg(0)->Arg(1);
BENCHMARK(BM_FreeListSpawnDespawn)->ArgName("collider")->Arg(0)->Arg(1);
BENCHMARK(BM_InstantiateDestroy)->ArgName("collider")->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
