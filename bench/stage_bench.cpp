// A whole stage played headless by the bot, as a multiple of real time.
#include <benchmark/benchmark.h>

#include <chrono>

#include "app/Autoplay.h"
#include "bench/BotWorld.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/World.h"
#include "game/GameScene.h"

namespace {

// `bullet_share` is the physics engine's own step as a share of the stage's time (0 to 1): what
// the rest of the frame (the game, the bot, the engine's glue) leaves to it. `bullet_all_share`
// adds the physics engine's work outside its step, on the bounds of colliders that game code
// moved (saws, turning obstacles): all the time the physics engine itself takes.
void BM_StagePlayedByTheBot(benchmark::State& state) {
  double gameSeconds = 0;
  double playSeconds = 0;
  double bulletSeconds = 0;
  double boundsSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Autoplay bot;
    auto world = MakeBotWorld(bot);
    eng::PhysicsWorld& physics = eng::PhysicsWorld::Of(*world);
    physics.SetEngineStepTiming(true);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    gameSeconds += PlayStages(*world, bot, 1);
    playSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    bulletSeconds += physics.EngineStepSeconds();
    boundsSeconds += physics.EngineBoundsSeconds();
    world.reset();
    state.ResumeTiming();
  }
  state.counters["game_seconds_per_stage"] = gameSeconds / static_cast<double>(state.iterations());
  state.counters["times_real_time"] =
      benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
  state.counters["bullet_share"] = playSeconds > 0 ? bulletSeconds / playSeconds : 0.0;
  state.counters["bullet_all_share"] = playSeconds > 0 ? (bulletSeconds + boundsSeconds) / playSeconds : 0.0;
}
BENCHMARK(BM_StagePlayedByTheBot)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// What the physics engine works on during a stage, sampled after every frame and averaged: the
// time of one stage played while counting, and counters of the simulation's size.
void BM_StagePhysicsCounts(benchmark::State& state) {
  eng::PhysicsWorld::Counts sum;
  double frames = 0;
  for (auto _ : state) {
    Autoplay bot;
    auto world = MakeBotWorld(bot);
    PlayStages(*world, bot, 1, [&] {
      world->Step();
      const eng::PhysicsWorld::Counts c = eng::PhysicsWorld::Of(*world).CurrentCounts();
      sum.objects += c.objects;
      sum.dynamicBodies += c.dynamicBodies;
      sum.sleepingBodies += c.sleepingBodies;
      sum.kinematicBodies += c.kinematicBodies;
      sum.pairs += c.pairs;
      sum.manifolds += c.manifolds;
      sum.touchingManifolds += c.touchingManifolds;
      sum.contactPoints += c.contactPoints;
      ++frames;
    });
  }
  const auto perFrame = [frames](int total) { return frames > 0 ? total / frames : 0.0; };
  state.counters["objects"] = perFrame(sum.objects);
  state.counters["dynamic_bodies"] = perFrame(sum.dynamicBodies);
  state.counters["sleeping_bodies"] = perFrame(sum.sleepingBodies);
  state.counters["kinematic_bodies"] = perFrame(sum.kinematicBodies);
  state.counters["pairs"] = perFrame(sum.pairs);
  state.counters["manifolds"] = perFrame(sum.manifolds);
  state.counters["touching_manifolds"] = perFrame(sum.touchingManifolds);
  state.counters["contact_points"] = perFrame(sum.contactPoints);
}
BENCHMARK(BM_StagePhysicsCounts)->Unit(benchmark::kMillisecond)->Iterations(1);

// One stage after the bot has already played state.range(0) stages in the same world: debris,
// effects and pieces of earlier stages must not make later stages slower.
void BM_StageAfterALongSession(benchmark::State& state) {
  Autoplay bot;
  auto world = MakeBotWorld(bot);
  const auto playStages = [&](int count) {
    const int goal = bot.StagesDone() + count;
    PlayStages(*world, bot, count);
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
