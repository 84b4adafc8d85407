#pragma once
/// The one rule by which an obstacle instance is made from its record and configured by type,
/// shared by the stage set-up and the editor's build at launch.

#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/scene/Object.h"
#include "game/Item.h"

class Obstacle;

namespace obstacle_build {

/// Makes an instance of the record's template at (posX, posY, -1) with no rotation; null (with an
/// error logged) for a type that has no template.
eng::Object* Make(eng::World& world, const Item& record);
/// A branch: one of its alternative models at random, yawed by +/- DataMgr::fBranchRotate.
void ConfigureBranch(eng::Object& instance, Obstacle& obstacle);
/// A saw: its travel and guide box from the record; a reversed saw moved to its far end.
void ConfigureSaw(eng::Object& instance, Obstacle& obstacle, const Item& record);
/// Gives a saw the travel `width`: its mover's distance and its guide box's length, the box
/// starting at the saw.
void SetSawWidth(Obstacle& obstacle, float width);
/// Hands inactive stars of `pool`, in pool order, to a star obstacle until `count` are taken
/// (a count of 0 or less takes every inactive star left).
void TakeStars(Obstacle& obstacle, const std::vector<eng::Ref<eng::Object>>& pool, int count);
/// Sets the size of the instance's box collider.
void SetBoxSize(eng::Object& instance, eng::Vec3 size);
/// Makes the instance's box collider a trigger or solid.
void SetBoxTrigger(eng::Object& instance, bool trigger);

}  // namespace obstacle_build
