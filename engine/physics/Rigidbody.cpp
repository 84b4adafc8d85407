/*
 * Keeps a body's settings in its own members and passes a change on to Bullet, directly or through
 * PhysicsWorld, while the body is in the simulation. Velocity has two homes: Bullet's body while
 * inWorld_ is true, the members otherwise. Forces, torques and kinematic moves are queued here for
 * the next fixed step. Enabling and disabling hand the body to PhysicsWorld, which owns inWorld_
 * and the Bullet objects, so body_ may be used only after inWorld_ has been checked.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cassert>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/World.h"

namespace eng {

namespace {

// Bullet takes a mass of zero to mean an immovable body, so a dynamic body's mass must stay above
// it.
constexpr float kMinMass = 1e-7f;

// Bullet's velocity setters do not apply the axis factors themselves. With a factor of (1, 0, 1),
// a velocity of (3, 4, 5) becomes (3, 0, 5).
Vec3 Mask(Vec3 v, const btVector3& factor) { return {v.x * factor.x(), v.y * factor.y(), v.z * factor.z()}; }

}  // namespace

Rigidbody::Rigidbody() {
  // Room for a body's usual one or two colliders from the start: a body made ahead (a pooled
  // piece, switched on later in play) then allocates nothing when it first joins the simulation.
  colliders_.reserve(2);
  children_.reserve(2);
}

Rigidbody::~Rigidbody() {
  // The disable hook always runs before destruction and takes the body out of the world.
  assert(!inWorld_ && "a body was destroyed while still in the simulation");
}

void Rigidbody::SetMass(float mass) {
  // Clamped before the comparison, so setting 0 twice refreshes the body once at most.
  mass = std::max(mass, kMinMass);
  if (mass_ == mass) return;
  mass_ = mass;
  if (inWorld_) PhysicsWorld::Of(GetWorld()).RefreshBody(*this);
}

void Rigidbody::SetKinematic(bool kinematic) {
  if (kinematic_ == kinematic) return;
  kinematic_ = kinematic;
  velocity_ = angularVelocity_ = {};
  // A target queued under the old mode must not carry over into the new one.
  hasMoveTarget_ = false;
  if (inWorld_) {
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
    PhysicsWorld::Of(GetWorld()).RefreshBody(*this);
  }
}

void Rigidbody::SetUseGravity(bool useGravity) {
  if (useGravity_ == useGravity) return;
  useGravity_ = useGravity;
  if (inWorld_) PhysicsWorld::Of(GetWorld()).ApplyBodySettings(*this);
}

void Rigidbody::SetDrag(float drag) {
  drag_ = std::max(0.0f, drag);
  if (inWorld_) PhysicsWorld::Of(GetWorld()).ApplyDamping(*this);
}

void Rigidbody::SetAngularDrag(float angularDrag) {
  angularDrag_ = std::max(0.0f, angularDrag);
  if (inWorld_) PhysicsWorld::Of(GetWorld()).ApplyDamping(*this);
}

void Rigidbody::SetSleepThreshold(float speed) {
  sleepThreshold_ = std::max(0.0f, speed);
  if (inWorld_) body_->setSleepingThresholds(sleepThreshold_, sleepThreshold_);
}

void Rigidbody::SetSleepDelay(float seconds) { sleepDelay_ = std::clamp(seconds, 0.0f, kMaxSleepDelay); }

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
  if (constraints_ == constraints) return;
  constraints_ = constraints;
  if (inWorld_) PhysicsWorld::Of(GetWorld()).ApplyBodySettings(*this);
}

Vec3 Rigidbody::Velocity() const { return inWorld_ ? FromBt(body_->getLinearVelocity()) : velocity_; }

void Rigidbody::SetVelocity(Vec3 velocity) {
  if (kinematic_) return;
  if (!inWorld_) {
    velocity_ = velocity;
    return;
  }
  body_->setLinearVelocity(ToBt(Mask(velocity, body_->getLinearFactor())));
  // Bullet does not wake a sleeping body when its velocity is set. A zero velocity leaves it
  // asleep.
  if (!(velocity == Vec3{})) body_->activate(true);
}

Vec3 Rigidbody::AngularVelocity() const {
  return inWorld_ ? FromBt(body_->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vec3 angularVelocity) {
  if (kinematic_) return;
  if (!inWorld_) {
    angularVelocity_ = angularVelocity;
    return;
  }
  body_->setAngularVelocity(ToBt(Mask(angularVelocity, body_->getAngularFactor())));
  if (!(angularVelocity == Vec3{})) body_->activate(true);
}

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
  if (kinematic_) return;
  // One sum per mode, because the units differ and mass and step length come in only at the step.
  switch (mode) {
    case ForceMode::Force: force_ += force; break;
    case ForceMode::Acceleration: acceleration_ += force; break;
    case ForceMode::Impulse: impulse_ += force; break;
    case ForceMode::VelocityChange: velocityChange_ += force; break;
  }
  hasForces_ = true;
}

void Rigidbody::AddTorque(Vec3 torque, ForceMode mode) {
  if (kinematic_) return;
  switch (mode) {
    case ForceMode::Force: torque_ += torque; break;
    case ForceMode::Acceleration: angularAcceleration_ += torque; break;
    case ForceMode::Impulse: angularImpulse_ += torque; break;
    case ForceMode::VelocityChange: angularVelocityChange_ += torque; break;
  }
  hasForces_ = true;
}

void Rigidbody::AddExplosionForce(float force, Vec3 centre, float radius, float upwardsModifier, ForceMode mode) {
  if (kinematic_) return;
  const Vec3 position = Position();
  const float distance = Distance(position, centre);
  if (radius > 0 && distance > radius) return;
  // With force 100, radius 5 and distance 2 the falloff is 0.6 and the push 60. Testing the radius
  // first also avoids dividing by zero.
  const float falloff = radius > 0 ? 1.0f - distance / radius : 1.0f;
  // The falloff above uses the true centre, only the direction uses the lowered one. A body 2 to
  // the side with a modifier of 2 is pushed up at 45 degrees.
  Vec3 direction = (position - (centre - Vec3::Up() * upwardsModifier)).Normalized();
  if (direction == Vec3{}) direction = Vec3::Up();
  AddForce(direction * (force * falloff), mode);
}

void Rigidbody::MovePosition(Vec3 position) {
  // Taken once per pending target: further calls before it is consumed replace the position alone.
  if (!hasMoveTarget_) moveRotation_ = inWorld_ ? FromBt(body_->getWorldTransform().getRotation()) : GetObject().Rotation();
  movePosition_ = position;
  hasMoveTarget_ = true;
  // Outside the simulation no step would consume the target, so the object moves at once.
  if (!inWorld_) {
    GetObject().SetPosition(position);
    hasMoveTarget_ = false;
  }
}

Vec3 Rigidbody::Position() const {
  // A move of the object by game code wins until the next step takes it over.
  if (!inWorld_ || !stamp_.Matches(GetObject())) return GetObject().Position();
  return FromBt(body_->getWorldTransform().getOrigin());
}

void Rigidbody::WakeUp() {
  if (inWorld_ && !kinematic_) body_->activate(true);
}

bool Rigidbody::IsSleeping() const {
  // A body that has rested long enough but waits for its island is in another state and still
  // reads as awake.
  return inWorld_ && !kinematic_ && body_->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::OnEnable() { PhysicsWorld::Of(GetWorld()).AddBody(*this); }

void Rigidbody::OnDisable() {
  // Looks the system up instead of calling Of, which would add one just to leave it.
  if (auto* physics = GetWorld().GetSystem<PhysicsWorld>()) physics->RemoveBody(*this);
}

}  // namespace eng
