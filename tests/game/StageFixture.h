#pragma once
/// A small game scene for stage-flow tests: DataMgr over stage files written by the test, the
/// scene holder with simple obstacle templates, GameManager with a star pool, a player and a
/// giant, each with the components the flow drives.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/storage/Preferences.h"
#include "engine/scene/World.h"
#include "game/DataMgr.h"
#include "game/GameManager.h"
#include "game/Maptools.h"
#include "tests/common/TempDir.h"

namespace wftest {

/// Builds and runs the small scene. Call Start() with the two stage files' texts.
class StageFixture : public ::testing::Test {
 protected:
  void TearDown() override;

  /// Writes the stage files, builds the scene and runs its first frame.
  void Start(const std::string& itemData, const std::string& levelInfo, int starPool = 10);

  DataMgr& Data() const { return *DataMgr::Of(*world); }
  GameManager& Gm() const { return *GameManager::Of(*world); }
  Maptools& Tools() const { return *Maptools::Of(*world); }
  /// The instances of stage `s`.
  std::vector<eng::Object*> Instances(int s) const;

  TempDir dir;
  eng::LogCapture log;
  eng::Preferences store;  // the progress store of this test alone (in memory)
  bool bUseReachedStage = true;  // whether the run of the world Start makes reads and keeps it
  std::unique_ptr<eng::World> world;
};

}  // namespace wftest
