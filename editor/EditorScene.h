#pragma once
/// The level editor's part of the game scene, for the application to pass to
/// `RegisterGameScenes`: the editor as the scene holder, the editor camera's pan and zoom, and
/// the editor's canvas.

#include "game/scene/GameSceneLayout.h"

/// The hooks that put the level editor into the game scene.
GameSceneEditorHooks EditorSceneHooks();
