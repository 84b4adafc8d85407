#pragma once
/// What a solid contact hook is told about the touch that began.

#include "engine/core/Math.h"

namespace eng {

class Collider;
class Object;
class Rigidbody;

/// Two solid colliders began to touch. Seen from the receiving object: `collider`, `object` and
/// `rigidbody` are the other side's. The pointers are valid for the duration of the hook only.
struct Contact {
  Collider* thisCollider = nullptr;  // the receiving object's collider
  Collider* collider = nullptr;      // the other collider
  Object* object = nullptr;          // the other collider's object
  Rigidbody* rigidbody = nullptr;    // the other collider's body, null for a static collider
  Vec3 point;                        // deepest contact point, in world space
  Vec3 normal;                       // unit normal, pointing from the other collider towards this one
  float separation = 0;              // signed distance at that point (negative when overlapping)
};

}  // namespace eng
