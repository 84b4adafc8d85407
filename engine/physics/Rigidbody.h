#pragma once
/// A simulated body: mass, velocity, gravity, drag, axis constraints and forces. Its shape is
/// made of the colliders on its object and on descendants that have no body of their own.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/PoseStamp.h"
#include "engine/scene/Component.h"

class btRigidBody;
class btCompoundShape;

namespace eng {

class Collider;
class PhysicsWorld;

/// How AddForce interprets its vector.
enum class ForceMode {
  Force,           // newtons, over the next fixed step (depends on mass)
  Acceleration,    // metres per second squared, over the next fixed step (ignores mass)
  Impulse,         // newton seconds, at the next fixed step (depends on mass)
  VelocityChange,  // metres per second, at the next fixed step (ignores mass)
};

/// Axes along which a body's simulation may not move or turn (world axes).
enum class RigidbodyConstraints : std::uint32_t {
  None = 0,
  FreezePositionX = 1u << 0,
  FreezePositionY = 1u << 1,
  FreezePositionZ = 1u << 2,
  FreezeRotationX = 1u << 3,
  FreezeRotationY = 1u << 4,
  FreezeRotationZ = 1u << 5,
  FreezePosition = 0x07,
  FreezeRotation = 0x38,
  FreezeAll = 0x3f,
};

/// Combines constraint flags.
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
/// The flags present in both.
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b));
}
/// True when every flag of `flags` is set in `set`.
constexpr bool HasAll(RigidbodyConstraints set, RigidbodyConstraints flags) { return (set & flags) == flags; }

/// A dynamic or kinematic body. A dynamic body falls under gravity, is pushed by contacts and
/// forces, and writes its pose back to its object after every fixed step. A kinematic body
/// follows its object (or MovePosition) and pushes dynamic bodies without being pushed.
/// Setting the object's position or rotation from game code teleports the body at the next
/// fixed step (or query) and keeps its velocity.
class Rigidbody : public Component {
 public:
  static constexpr float kDefaultSleepThreshold = 0.1f;
  static constexpr float kMaxSleepDelay = 2.0f;  // the wait Bullet gives every body

  /// A dynamic body of 1 kg that uses gravity.
  Rigidbody();
  /// The body has left the simulation by then (its disable hook runs first).
  ~Rigidbody() override;

  /// Mass in kilograms (1 by default).
  float Mass() const { return mass_; }
  /// Sets the mass (values below 1e-7 read as 1e-7).
  void SetMass(float mass);
  /// True when the body is moved only by its transform and MovePosition.
  bool IsKinematic() const { return kinematic_; }
  /// Switches between kinematic and dynamic; either switch starts the body at rest.
  void SetKinematic(bool kinematic);
  /// True when gravity acts on the body (the default).
  bool UseGravity() const { return useGravity_; }
  /// Turns gravity on or off for this body.
  void SetUseGravity(bool useGravity);
  /// Linear drag: the velocity is divided by (1 + drag x step) at every fixed step. 0 by default.
  float Drag() const { return drag_; }
  /// Sets the linear drag (negative values read as 0).
  void SetDrag(float drag);
  /// Angular drag, the same law for the angular velocity. 0.05 by default.
  float AngularDrag() const { return angularDrag_; }
  /// Sets the angular drag (negative values read as 0).
  void SetAngularDrag(float angularDrag);
  /// Speed below which the body counts as resting, in metres per second and radians per second
  /// alike. 0.1 by default.
  float SleepThreshold() const { return sleepThreshold_; }
  /// Sets the resting speed (negative values read as 0).
  void SetSleepThreshold(float speed);
  /// Seconds that the body must rest before it falls asleep. A resting body sleeps together
  /// with everything it touches, once all of it has rested long enough. 2 by default, which is
  /// also the most.
  float SleepDelay() const { return sleepDelay_; }
  /// Sets the resting time before sleep (read within 0 and 2 seconds).
  void SetSleepDelay(float seconds);
  /// The frozen axes.
  RigidbodyConstraints Constraints() const { return constraints_; }
  /// Freezes axes; the velocity along frozen axes becomes zero.
  void SetConstraints(RigidbodyConstraints constraints);

  /// Linear velocity in metres per second.
  Vec3 Velocity() const;
  /// Sets the linear velocity at once (frozen axes stay zero; ignored while kinematic).
  void SetVelocity(Vec3 velocity);
  /// Angular velocity in radians per second about the world axes.
  Vec3 AngularVelocity() const;
  /// Sets the angular velocity at once (frozen axes stay zero; ignored while kinematic).
  void SetAngularVelocity(Vec3 angularVelocity);

  /// Adds a force at the centre of the body, applied at the next fixed step (ignored while
  /// kinematic). Forces added before a step accumulate.
  void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
  /// Adds a torque about the world axes, applied at the next fixed step.
  void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
  /// Adds a push away from `centre` of `force` x (1 - distance / radius), nothing beyond the
  /// radius (a radius of 0 or less pushes with the full force at any distance). The direction
  /// is taken from the centre lowered by `upwardsModifier`, which tilts the push upwards. A
  /// body exactly at the centre is pushed straight up.
  void AddExplosionForce(float force, Vec3 centre, float radius, float upwardsModifier = 0.0f,
                         ForceMode mode = ForceMode::Force);
  /// Moves a kinematic body to `position` over the next fixed step, so that it pushes what lies
  /// in the way; a dynamic body is teleported.
  void MovePosition(Vec3 position);

  /// The body's world position as simulated (its object's position once written back).
  Vec3 Position() const;
  /// Wakes a resting body.
  void WakeUp();
  /// True while the body is in the simulation and asleep: it rests and costs the step nothing
  /// until something touches or moves it.
  bool IsSleeping() const;
  /// True while the body takes part in the simulation.
  bool InSimulation() const { return inWorld_; }

  /// Joins the simulation and takes over the colliders below it.
  void OnEnable() override;
  /// Leaves the simulation; its colliders become static (or join a body further up).
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  friend class ContactTracker;

  float mass_ = 1.0f;
  bool kinematic_ = false;
  bool useGravity_ = true;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  float sleepThreshold_ = kDefaultSleepThreshold;
  float sleepDelay_ = kMaxSleepDelay;
  RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
  Vec3 velocity_;         // kept while out of the simulation
  Vec3 angularVelocity_;  // kept while out of the simulation

  // Work queued for the next fixed step.
  Vec3 force_;
  Vec3 acceleration_;
  Vec3 impulse_;
  Vec3 velocityChange_;
  Vec3 torque_;
  Vec3 angularAcceleration_;
  Vec3 angularImpulse_;
  Vec3 angularVelocityChange_;
  bool hasForces_ = false;
  bool hasMoveTarget_ = false;
  Vec3 movePosition_;
  Quat moveRotation_;

  // Owned and kept by the physics world while the body is in the simulation.
  bool inWorld_ = false;
  int id_ = 0;  // unique among the bodies of the world, never 0 while in the simulation
  std::unique_ptr<btRigidBody> body_;
  std::unique_ptr<btCompoundShape> compound_;  // used when the shape is not a single collider's
  std::vector<Collider*> colliders_;           // attached, in the order they joined
  std::vector<Collider*> children_;            // solid colliders by compound child index
  PoseStamp stamp_;
  Vec3 heldPosition_;  // pose before the step, restored along frozen axes
  Quat heldRotation_;
};

}  // namespace eng
