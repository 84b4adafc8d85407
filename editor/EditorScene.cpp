/*
 * Builds the callbacks that add the level editor to a scene holder, then find it there again to
 * wire the camera and build the canvas.
 */
#include "editor/EditorScene.h"

#include "editor/CameraHandler.h"
#include "editor/EditorCanvas.h"
#include "editor/MaptoolsEditor.h"
#include "engine/core/Wired.h"
#include "engine/scene/Object.h"

namespace {

// Needs `addHolder` to have run on this same holder first; without the component the lookup is a
// wiring fault.
MaptoolsEditor& EditorOn(eng::Object& holder) {
  return eng::Wired(holder.GetComponent<MaptoolsEditor>(), "the level editor as the scene holder");
}

}  // namespace

GameSceneEditorHooks EditorSceneHooks() {
  GameSceneEditorHooks hooks;
  hooks.addHolder = [](eng::Object& holder) -> Maptools* { return holder.AddComponent<MaptoolsEditor>(); };
  hooks.addToCamera = [](eng::Object& holder, eng::Object& camera) {
    camera.AddComponent<CameraHandler>()->editor = &EditorOn(holder);  // pan and zoom of the editor view
  };
  hooks.buildCanvas = [](eng::World& world, eng::Object& holder) { return BuildEditorCanvas(world, EditorOn(holder)); };
  return hooks;
}
