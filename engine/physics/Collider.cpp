#include "engine/physics/Collider.h"

#include <algorithm>
#include <cassert>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/World.h"

namespace eng {

Collider::Collider() = default;

Collider::~Collider() {
  // The disable hook always runs before destruction and takes the collider out of the world.
  assert(!inWorld_ && "a collider was destroyed while still in the simulation");
}

void Collider::SetTrigger(bool trigger) {
  if (trigger_ == trigger) return;
  trigger_ = trigger;
  if (inWorld_) PhysicsWorld::Of(GetWorld()).RefreshCollider(*this);
}

void Collider::SetFriction(float friction) {
  friction_ = std::max(0.0f, friction);
  if (inWorld_) PhysicsWorld::Of(GetWorld()).RefreshMaterial(*this);
}

void Collider::SetBounce(float bounce) {
  bounce_ = Clamp01(bounce);
  if (inWorld_) PhysicsWorld::Of(GetWorld()).RefreshMaterial(*this);
}

std::pair<Vec3, Vec3> Collider::Bounds() const {
  // The bot asks this of every obstacle each frame: no need to look the physics system up.
  if (!inWorld_) return {};
  return PhysicsWorld::ColliderBounds(*this);
}

void Collider::ShapeChanged() {
  if (inWorld_) {
    PhysicsWorld::Of(GetWorld()).RefreshCollider(*this);
  } else {
    shape_.reset();  // a kept shape no longer fits
  }
}

void CenteredCollider::SetCenter(Vec3 center) {
  if (center == center_) return;
  center_ = center;
  ShapeChanged();
}

void Collider::OnEnable() { PhysicsWorld::Of(GetWorld()).AddCollider(*this); }

void Collider::OnDisable() {
  if (auto* physics = GetWorld().GetSystem<PhysicsWorld>()) physics->RemoveCollider(*this);
}

}  // namespace eng
