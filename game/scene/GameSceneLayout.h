#pragma once
/// The game scene, laid out in code: every object, model, template, camera, effect, panel and
/// tuning value that the game's components read, created top-down in one readable place.

#include <functional>

#include "engine/scene/World.h"

class Maptools;

/// The level editor's part of the game scene. The game library knows nothing of the editor:
/// the application passes these in, and each is called at its place in the build's one batch,
/// so that the scene's objects and components come in the same order with the editor as they
/// would if the layout made them itself. Without them the scene has no editor.
struct GameSceneEditorHooks {
  /// Adds the scene holder to its object in place of the game's own `Maptools`: the editor,
  /// which is a scene holder with the editor on top.
  std::function<Maptools*(eng::Object& holder)> addHolder;
  /// Adds the editor view's pan and zoom to the editor camera, before it is fitted.
  std::function<void(eng::Object& holder, eng::Object& editorCamera)> addToCamera;
  /// Builds the editor's canvas, hidden, and returns its root (`GameManager::canvasEdit`).
  std::function<eng::Object*(eng::World& world, eng::Object& holder)> buildCanvas;
};

/// Creates every object of the game scene in `world` and wires every scene reference of
/// `DataMgr`, `GameManager`, `Maptools`, the characters and the sound player, and the editor's
/// through `editor`. All fields are set before any creation hook runs (the build is one batch).
/// Works headless: nothing here needs a window, and the look of the sky and the light is
/// applied only when one draws.
void BuildGameSceneObjects(eng::World& world, const GameSceneEditorHooks& editor = {});
