// One frame of the world with many components stepping and routines waiting.
#include <benchmark/benchmark.h>

#include "engine/scene/World.h"

namespace {

class Spinner : public eng::Component {
 public:
  float fAngle = 0;
  void OnStep() override { fAngle += GetWorld().DeltaTime(); }
};

class Pulser : public eng::Component {
 public:
  int iTicks = 0;
  void OnFirstFrame() override { StartRoutine(Pulse()); }

 private:
  eng::Routine Pulse() {
    for (;;) {
      ++iTicks;
      co_await eng::NextFrame();
    }
  }
};

void BM_FrameWithComponentsAndRoutines(benchmark::State& state) {
  const int components = static_cast<int>(state.range(0));
  const int routines = static_cast<int>(state.range(1));
  eng::World world;
  for (int i = 0; i < components; ++i) {
    eng::Object* o = world.CreateObject("spinner");
    o->AddComponent<Spinner>();
  }
  for (int i = 0; i < routines; ++i) world.CreateObject("pulser")->AddComponent<Pulser>();
  world.Step();  // first frames
  for (auto _ : state) world.Step();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FrameWithComponentsAndRoutines)->Args({1000, 100})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
