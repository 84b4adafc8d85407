#pragma once
/// The debug console's demonstration scene.

#include "engine/scene/World.h"

/// A screen with the hidden console button in its top-right corner, the sample console with its
/// forty test buttons, the log overlay and the frame-time label.
void BuildConsoleDemo(eng::World& w);
