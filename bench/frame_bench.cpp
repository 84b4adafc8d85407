// One frame of the world with many components stepping and routines waiting; and the frames
// of a real stage played by the bot, with their median, 99th percentile and slowest time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "app/Autoplay.h"
#include "bench/AllocCounter.h"
#include "bench/BotWorld.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/scene/World.h"
#include "game/DataMgr.h"
#include "game/GameEnums.h"
#include "game/GameScene.h"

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

// Logic and physics of every frame of one stage, from the bot's start tap to the result screen.
void BM_FramesOfAStagePlayedByTheBot(benchmark::State& state) {
  std::vector<double> frameMicros;
  for (auto _ : state) {
    state.PauseTiming();
    Autoplay bot;
    auto world = MakeBotWorld(bot);
    state.ResumeTiming();
    PlayStages(*world, bot, 1, [&] {
      const auto before = std::chrono::steady_clock::now();
      world->Step();
      frameMicros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - before).count());
    });
    state.PauseTiming();
    world.reset();
    state.ResumeTiming();
  }
  if (frameMicros.empty()) return;
  std::sort(frameMicros.begin(), frameMicros.end());
  const auto at = [&](double share) {
    return frameMicros[std::min(frameMicros.size() - 1, static_cast<std::size_t>(share * static_cast<double>(frameMicros.size())))];
  };
  state.counters["frames"] = static_cast<double>(frameMicros.size());
  state.counters["p50_us"] = at(0.50);
  state.counters["p99_us"] = at(0.99);
  state.counters["max_us"] = frameMicros.back();
}
BENCHMARK(BM_FramesOfAStagePlayedByTheBot)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Heap allocations in the frames of steady play, counted by the program's allocator: the fall
// and the chop of a stage played after a first one in the same world (whose frames make the
// world's lists, caches and the physics engine's buffers as large as a stage needs), leaving out
// the frames that start or end them and those that make or destroy objects (a stage being
// placed, a break's fragments, a chop's pieces), which allocate by nature. `allocs_per_frame`
// counts every steady frame; the frames with input (the bot's presses and moves) and those
// without are also counted apart.
void BM_AllocationsOfSteadyPlay(benchmark::State& state) {
  struct Steady {
    double frames = 0;
    double allocations = 0;
  };
  Steady withInput;
  Steady withoutInput;
  for (auto _ : state) {
    state.PauseTiming();
    Autoplay bot;
    auto world = MakeBotWorld(bot);
    PlayStages(*world, bot, 1);
    state.ResumeTiming();
    PlayStages(*world, bot, 1, [&] {
      const DataMgr* data = DataMgr::Of(*world);
      const int stateBefore = data ? data->iGameState : -1;
      const std::uint64_t madeBefore = world->ObjectsMade();
      const std::size_t liveBefore = world->ObjectCount();
      const std::size_t allocationsBefore = bench::Allocations();
      world->Step();
      const std::size_t allocations = bench::Allocations() - allocationsBefore;
      const int stateAfter = data ? data->iGameState : -1;
      const bool playing = stateBefore == stateAfter &&
                           (stateAfter == GAMESTATE::PLAY || stateAfter == GAMESTATE::LANDING);
      if (!playing || world->ObjectsMade() != madeBefore || world->ObjectCount() != liveBefore) return;
      Steady& steady = world->GetInput().LatchedEvents().empty() ? withoutInput : withInput;
      steady.frames += 1;
      steady.allocations += static_cast<double>(allocations);
    });
    state.PauseTiming();
    world.reset();
    state.ResumeTiming();
  }
  const auto perFrame = [](const Steady& s) { return s.frames > 0 ? s.allocations / s.frames : 0.0; };
  state.counters["allocs_per_frame"] = perFrame({withInput.frames + withoutInput.frames,
                                                 withInput.allocations + withoutInput.allocations});
  state.counters["allocs_per_frame_input"] = perFrame(withInput);
  state.counters["allocs_per_frame_no_input"] = perFrame(withoutInput);
  state.counters["steady_frames"] = withInput.frames + withoutInput.frames;
}
BENCHMARK(BM_AllocationsOfSteadyPlay)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
