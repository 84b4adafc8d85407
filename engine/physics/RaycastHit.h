#pragma once
/// The result of a ray cast against the colliders of the world.

#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace eng {

class Collider;
class Object;
class Rigidbody;

/// One collider hit by a ray. Held by weak handles, so a hit may be kept across frames (the
/// editor keeps its last one); they read as none once the collider or object is destroyed.
struct RaycastHit {
  Ref<Collider> collider;    // the collider hit
  Ref<Object> object;        // the collider's object
  Ref<Rigidbody> rigidbody;  // the body the collider belongs to, none for a static collider
  Vec3 point;                // where the ray enters the collider, in world space
  Vec3 normal;               // the surface normal there
  float distance = 0;        // from the ray's origin to `point`
};

}  // namespace eng
