#include "game/GameScene.h"

#include "game/DataMgr.h"

namespace {

void BuildGameScene(eng::World& world) {
  eng::Object* data = world.CreateObject("DataMgr");
  data->AddComponent<DataMgr>();
}

}  // namespace

void RegisterGameScenes(eng::World& world) {
  eng::World::DefineLayer(8, "Fragments");
  eng::World::DefineLayer(9, "MOVELAYER");
  world.RegisterScene(kGameSceneName, BuildGameScene);
}
