#pragma once
/// Demonstration scenes of the platform, reached with `--demo NAME`.

#include <string_view>

#include "engine/scene/World.h"

/// Registers every demonstration scene.
void RegisterDemoScenes(eng::World& world);
/// The scene name for a demo, or null for an unknown one.
const char* DemoSceneName(std::string_view demo);
/// Adds to the scene being built the back key of a demonstration: Escape ends it (after the
/// panels opened over it have closed).
void AddDemoBackKey(eng::World& world);
