#pragma once
/// The game's scenes, registered on a world by name.

#include "engine/scene/World.h"

/// Name of the scene the game starts in.
inline constexpr const char* kGameSceneName = "game";

/// Registers every scene of the game on `world` and defines the game's layers.
void RegisterGameScenes(eng::World& world);
