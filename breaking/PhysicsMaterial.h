#pragma once
/// Friction and bounce shared by the colliders that use it.

#include <memory>

/// The surface of a collider: friction coefficient and bounciness, set in the scene.
struct PhysicsMaterial {
  float fFriction = 0.6f;  // = 0.6  // friction coefficient (two colliders use the mean)
  float fBounce = 0.0f;    // = 0    // bounciness from 0 to 1
};

/// Materials are shared between colliders.
using PhysicsMaterialPtr = std::shared_ptr<PhysicsMaterial>;
