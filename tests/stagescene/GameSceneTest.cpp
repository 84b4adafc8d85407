#include "tests/stagescene/GameSceneTest.h"

#include "engine/core/Resources.h"
#include "engine/storage/UserDir.h"
#include "engine/ui/EventSystem.h"
#include "game/GameScene.h"
#include "tests/stagescene/StageScene.h"

namespace wftest {

void GameSceneTest::UseShippedData() {
  CopyShippedData(dir.Path() / "data");
  eng::Resources::SetDataDir(dir.Path() / "data");
  eng::UserDir::SetOverride(dir.Path() / "user");
  UseEmptyProgressStore();
}

void GameSceneTest::UseStageData(const std::string& itemData, const std::string& levelInfo) {
  ASSERT_NO_FATAL_FAILURE(UseStageFiles(dir.Path() / "data", itemData, levelInfo));
  eng::UserDir::SetOverride(dir.Path() / "user");
}

void GameSceneTest::LoadGameScene(const std::function<void(eng::World&)>& beforeLoad) {
  world.reset();  // the game's managers of an earlier world go before the new ones come
  world = std::make_unique<eng::World>();
  eng::EventSystem::Of(*world);  // first, as the application makes it
  RegisterGameScenes(*world, editor);
  if (beforeLoad) beforeLoad(*world);
  ASSERT_TRUE(world->LoadSceneNow(kGameSceneName));
}

void GameSceneTest::TearDown() {
  world.reset();
  eng::Resources::SetDataDir("data");
  eng::UserDir::SetOverride({});
}

}  // namespace wftest
