#pragma once
/// The game's scenes, registered on a world by name.

#include "engine/scene/World.h"
#include "game/scene/GameSceneLayout.h"

/// Name of the scene the game starts in.
inline constexpr const char* kGameSceneName = "game";

/// Registers every scene of the game on `world` and defines the game's layers; the game scene
/// carries the level editor when `editor` adds it (editor/EditorScene.h).
void RegisterGameScenes(eng::World& world, GameSceneEditorHooks editor = {});
