#pragma once
/// The base of every collider: trigger flag, friction and bounce, and the link to the body it
/// belongs to. The physics world owns the simulation side; a collider only describes its shape.

#include <memory>
#include <utility>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

class btCollisionShape;
class btCollisionObject;

namespace eng {

class PhysicsWorld;
class Rigidbody;

/// A collision volume on an object. It takes part in the simulation while it is enabled on an
/// active object. It belongs to the nearest enabled Rigidbody on its object or an ancestor;
/// without one it is static and follows its object's transform at every fixed step.
class Collider : public Component {
 public:
  /// A solid collider with friction 0.6 and no bounce.
  Collider();
  /// The collider has left the simulation by then (its disable hook runs first).
  ~Collider() override;

  /// True for a trigger: it reports overlaps and never pushes anything.
  bool IsTrigger() const { return trigger_; }
  /// Makes the collider a trigger or a solid collider; takes effect at once.
  void SetTrigger(bool trigger);
  /// Friction coefficient (0.6 by default); two colliders use the mean of theirs.
  float Friction() const { return friction_; }
  /// Sets the friction coefficient (negative values read as 0).
  void SetFriction(float friction);
  /// Bounciness from 0 (none, the default) to 1; two colliders use the mean of theirs.
  float Bounce() const { return bounce_; }
  /// Sets the bounciness (clamped to 0..1).
  void SetBounce(float bounce);
  /// The body this collider belongs to while it is in the simulation; null when static.
  Rigidbody* AttachedRigidbody() const { return body_; }
  /// True while the collider takes part in the simulation.
  bool InSimulation() const { return inWorld_; }
  /// The world-space axis-aligned bounds (min, max) of the simulated shape; both zero when the
  /// collider is not in the simulation.
  std::pair<Vec3, Vec3> Bounds() const;

  /// Joins the simulation.
  void OnEnable() override;
  /// Leaves the simulation; its touching pairs are forgotten.
  void OnDisable() override;

 protected:
  /// Builds the simulation shape with every size already multiplied by `scale` (the object's
  /// lossy scale, made positive). Null when the collider has nothing to collide with.
  virtual std::unique_ptr<btCollisionShape> BuildShape(Vec3 scale) const = 0;
  /// The shape's centre in the object's local space.
  virtual Vec3 LocalCenter() const { return {}; }
  /// Rebuilds the simulation shape after a change of the collider's parameters.
  void ShapeChanged();
  /// True when the shape depends on the collider's parameters and the object's scale only, so
  /// that a collider switched off and on again keeps it instead of building it anew.
  virtual bool KeepsShape() const { return false; }

 private:
  friend class PhysicsWorld;
  friend class ContactTracker;

  bool trigger_ = false;
  float friction_ = 0.6f;
  float bounce_ = 0.0f;

  // Owned and kept by the physics world while the collider is in the simulation.
  bool inWorld_ = false;
  std::unique_ptr<btCollisionShape> shape_;
  Vec3 shapeScale_;
  std::unique_ptr<btCollisionObject> object_;  // own simulation object (static or trigger of a body)
  std::unique_ptr<btCollisionObject> spareObject_;  // the last one, out of the world, made again in place
  Rigidbody* body_ = nullptr;
  // Bounds() of the own simulation object since it was last placed or its shape last built: only
  // the physics world moves it (the bot asks for the bounds of every obstacle each frame).
  mutable bool boundsKnown_ = false;
  mutable std::pair<Vec3, Vec3> bounds_;
};

/// The base of the primitive colliders (sphere, box, capsule): a shape placed at a centre in
/// the object's local space.
class CenteredCollider : public Collider {
 public:
  /// Centre in local space.
  Vec3 Center() const { return center_; }
  /// Sets the centre; no-op when unchanged.
  void SetCenter(Vec3 center);

 protected:
  /// The smallest radius or half extent a shape is built with: a flat or empty shape still
  /// needs some thickness for the narrow phase to stay stable.
  static constexpr float kMinExtent = 0.0005f;

  explicit CenteredCollider(Vec3 center = {}) : center_(center) {}
  Vec3 LocalCenter() const override { return center_; }
  bool KeepsShape() const override { return true; }

  Vec3 center_;
};

}  // namespace eng
