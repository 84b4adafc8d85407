#pragma once
/// The game scene in a world of its own, its input fed by the bot, as a headless autoplay run
/// builds it: what the whole-stage benchmarks play.

#include <memory>

#include "app/Autoplay.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/scene/World.h"
#include "game/GameScene.h"

inline std::unique_ptr<eng::World> MakeBotWorld(Autoplay& bot) {
  eng::Log::SetConsoleEnabled(false);
  eng::Resources::SetDataDir(WALLFALL_DATA_DIR);
  auto world = std::make_unique<eng::World>();
  world->SetInputFeeder([&bot, w = world.get()](std::int64_t, eng::Input& input) { bot.Feed(*w, input); });
  RegisterGameScenes(*world);
  world->LoadSceneNow(kGameSceneName);
  return world;
}
