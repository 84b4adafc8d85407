// A whole stage played headless by the bot, as a multiple of real time.
#include <benchmark/benchmark.h>

#include "app/Autoplay.h"
#include "bench/BotWorld.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/scene/World.h"
#include "game/GameScene.h"

namespace {

void BM_StagePlayedByTheBot(benchmark::State& state) {
  double gameSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Autoplay bot;
    auto world = MakeBotWorld(bot);
    state.ResumeTiming();
    const double start = world->Time();
    while (bot.StagesDone() < 1 && world->Time() - start < 240) world->Step();
    gameSeconds += world->Time() - start;
    state.PauseTiming();
    world.reset();
    state.ResumeTiming();
  }
  state.counters["game_seconds_per_stage"] = gameSeconds / static_cast<double>(state.iterations());
  state.counters["times_real_time"] =
      benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StagePlayedByTheBot)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// One stage after the bot has already played state.range(0) stages in the same world: debris,
// effects and pieces of earlier stages must not make later stages slower.
void BM_StageAfterALongSession(benchmark::State& state) {
  Autoplay bot;
  auto world = MakeBotWorld(bot);
  const auto playStages = [&](int count) {
    const int goal = bot.StagesDone() + count;
    const double start = world->Time();
    while (bot.StagesDone() < goal && world->Time() - start < 240.0 * count) world->Step();
    return bot.StagesDone() >= goal;
  };
  if (!playStages(static_cast<int>(state.range(0)))) {
    state.SkipWithError("a stage of the warm-up did not end");
    return;
  }
  for (auto _ : state) {
    if (!playStages(1)) {
      state.SkipWithError("a stage did not end");
      return;
    }
  }
  state.counters["objects"] = static_cast<double>(world->ObjectCount());
}
BENCHMARK(BM_StageAfterALongSession)->Arg(0)->Arg(300)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
