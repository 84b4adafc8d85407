#pragma once
/// The pool library's demonstration, reached with `--demo pool`.

#include "engine/scene/World.h"

/// Registers the demonstration scenes "PoolManagerDemo1" and "PoolManagerDemo2" and loads the
/// first at the end of the frame.
void BuildPoolDemo(eng::World& w);
