/*
 * Names layers 8 and 9, then registers the game scene with a builder that holds the editor hooks.
 */
#include "game/GameScene.h"

#include <utility>

void RegisterGameScenes(eng::World& world, GameSceneEditorHooks editor) {
  eng::World::DefineLayer(8, "Fragments");
  eng::World::DefineLayer(9, "MOVELAYER");
  world.RegisterScene(kGameSceneName, [editor = std::move(editor)](eng::World& w) { BuildGameSceneObjects(w, editor); });
}
