#pragma once
/// The game scene in a world of its own, its input fed by the bot, as a headless autoplay run
/// builds it: what the whole-stage benchmarks play. Like a bot run it neither reads nor keeps
/// the reached stage; its progress lives in the world's own store in memory, so every world
/// starts at the first stage whatever played before it in the process.

#include <memory>

#include "app/Autoplay.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/scene/World.h"
#include "game/GameRun.h"
#include "game/GameScene.h"

inline std::unique_ptr<eng::World> MakeBotWorld(Autoplay& bot) {
  eng::Log::SetConsoleEnabled(false);
  auto world = std::make_unique<eng::World>();
  eng::Resources::Of(*world).SetDataDir(WALLFALL_DATA_DIR);
  GameRun::Of(*world).SetUseReachedStage(false);
  world->SetInputFeeder([&bot, w = world.get()](std::int64_t, eng::Input& input) { bot.Feed(*w, input); });
  RegisterGameScenes(*world);
  world->LoadSceneNow(kGameSceneName);
  return world;
}

/// Plays `world` until the bot has finished `stages` more stages, or 240 s of game time a stage
/// have passed: `frame` steps the world once. Gives the game seconds played.
template <class Frame>
double PlayStages(eng::World& world, const Autoplay& bot, int stages, Frame&& frame) {
  const int goal = bot.StagesDone() + stages;
  const double start = world.Time();
  while (bot.StagesDone() < goal && world.Time() - start < 240.0 * stages) frame();
  return world.Time() - start;
}

/// PlayStages with plain steps.
inline double PlayStages(eng::World& world, const Autoplay& bot, int stages) {
  return PlayStages(world, bot, stages, [&world] { world.Step(); });
}
