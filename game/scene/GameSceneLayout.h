#pragma once
/// The game scene, laid out in code: every object, model, template, camera, effect, panel and
/// tuning value that the game's components read, created top-down in one readable place.

#include "engine/scene/World.h"

/// Creates every object of the game scene in `world` and wires every scene reference of
/// `DataMgr`, `GameManager`, `Maptools`, the characters and the sound player. All fields are
/// set before any creation hook runs (the build is one batch). Works headless: nothing here
/// needs a window, and the look of the sky and the light is applied only when one draws.
void BuildGameSceneObjects(eng::World& world);
