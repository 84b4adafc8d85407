#include "app/Application.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/input/InputScript.h"
#include "engine/scene/World.h"
#include "game/DataMgr.h"
#include "game/GameScene.h"

int RunHeadless(const AppOptions& options) {
  eng::Resources::SetDataDir(options.dataDir);

  std::optional<eng::InputScript> script;
  if (!options.inputScript.empty()) {
    std::string error;
    script = eng::InputScript::Load(options.inputScript, &error);
    if (!script) {
      eng::Log::Error(error);
      return 2;
    }
  }

  eng::WorldSettings settings;
  settings.seed = options.seed.value_or(script && script->Seed() ? *script->Seed() : 1u);
  eng::World world(settings);
  if (script) {
    // Script frames count from 0; the world's first frame is 1.
    world.SetInputFeeder([&script](std::int64_t frame, eng::Input& input) {
      script->Feed(static_cast<int>(frame - 1), input);
    });
  }
  RegisterGameScenes(world);
  world.LoadSceneNow(kGameSceneName);

  int frames = 0;
  for (; frames < options.iFrames && !world.QuitRequested(); ++frames) {
    float dt = world.Settings().fixedFrameTime;
    if (script) dt = static_cast<float>(script->FrameTime(frames, dt));
    world.Step(dt);
  }

  const DataMgr* data = DataMgr::Ins();
  eng::Log::Info(fmt::format("headless: {} frames, {:.2f} s of game time, seed {}", frames, world.Time(),
                             settings.seed));
  if (data) {
    eng::Log::Info(fmt::format("headless: {} stages, {} wall heights, axe powers {} {} {} {}", data->ltStage.size(),
                               data->ltStage2.size(), data->iAxeAttackPower[0], data->iAxeAttackPower[1],
                               data->iAxeAttackPower[2], data->iAxeAttackPower[3]));
  }
  return 0;
}
