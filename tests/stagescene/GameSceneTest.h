#pragma once
/// The real game scene, built headless as the game builds it, over a private copy of the shipped
/// data (with stage files of the test's own where it writes them).

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "game/scene/GameSceneLayout.h"
#include "tests/common/TempDir.h"

namespace wftest {

/// A fixture for tests of the whole game scene: the data first (`UseShippedData` or
/// `UseStageData`), then whatever the test sets up before the launch, then `LoadGameScene`.
class GameSceneTest : public ::testing::Test {
 protected:
  /// Copies the shipped data into the test's folder, the data folder of the worlds it loads.
  void UseShippedData();
  /// The same, with the two stage files written from `itemData` and `levelInfo` (as
  /// `UseStageFiles` writes them); fails the test (fatally) when a file cannot be written.
  void UseStageData(const std::string& itemData, const std::string& levelInfo);
  /// Makes `world` afresh as the application makes it (its data folder, its event system, the
  /// game's scenes and layers; its progress in a store of its own in memory), lets `beforeLoad` set it up (a device language, say) and loads the game scene into
  /// it; fails the test (fatally) when it does not load.
  void LoadGameScene(const std::function<void(eng::World&)>& beforeLoad = {});
  void TearDown() override;

  /// The editor's part of the game scene; none (the game alone) unless the test sets it before
  /// `LoadGameScene`.
  GameSceneEditorHooks editor;
  TempDir dir;
  std::filesystem::path dataDir = "data";  // the data folder of the worlds LoadGameScene makes
  eng::LogCapture log;
  std::unique_ptr<eng::World> world;
};

}  // namespace wftest
