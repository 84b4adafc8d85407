#include "tests/stagescene/GameSceneTest.h"

#include "engine/core/Resources.h"
#include "engine/ui/EventSystem.h"
#include "game/GameScene.h"
#include "tests/stagescene/StageScene.h"

namespace wftest {

void GameSceneTest::UseShippedData() {
  CopyShippedData(dir.Path() / "data");
  dataDir = dir.Path() / "data";
}

void GameSceneTest::UseStageData(const std::string& itemData, const std::string& levelInfo) {
  ASSERT_NO_FATAL_FAILURE(UseStageFiles(dir.Path() / "data", itemData, levelInfo));
  dataDir = dir.Path() / "data";
}

void GameSceneTest::LoadGameScene(const std::function<void(eng::World&)>& beforeLoad) {
  world.reset();  // an earlier world goes first, as at a new launch
  world = std::make_unique<eng::World>();
  eng::Resources::Of(*world).SetDataDir(dataDir);
  eng::EventSystem::Of(*world);  // first, as the application makes it
  RegisterGameScenes(*world, editor);
  if (beforeLoad) beforeLoad(*world);
  ASSERT_TRUE(world->LoadSceneNow(kGameSceneName));
}

void GameSceneTest::TearDown() { world.reset(); }

}  // namespace wftest
