/*
 * Names layers 8 and 9 and ties the scene's name to its builder.
 */
#include "game/GameScene.h"

#include "game/scene/GameSceneLayout.h"

void RegisterGameScenes(eng::World& world) {
  eng::World::DefineLayer(8, "Fragments");
  eng::World::DefineLayer(9, "MOVELAYER");
  world.RegisterScene(kGameSceneName, BuildGameSceneObjects);
}
