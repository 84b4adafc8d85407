// [SECTION] index (each section starts at the name on the right):
//   collision groups and masks, material mixing, poses   kGroupDynamic
//   the world: per world, layer masks, gravity, counts   PhysicsWorld::Of
//   colliders: add, remove, refresh, rebuild, place      PhysicsWorld::AddCollider
//   bodies: add, remove, rebuild, settings, damping      PhysicsWorld::AddBody
//   moving objects: own object, children, teleports      PhysicsWorld::MoveOwnObject
//   watched colliders                                    PhysicsWorld::Watch
//   the fixed step: forces, simulation, rest, write-back PhysicsWorld::ApplyForces
//   queries: collider bounds, rays                       PhysicsWorld::ColliderBounds

#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <new>

#include <btBulletDynamicsCommon.h>
#include <LinearMath/btTransformUtil.h>

#include "engine/physics/BulletConvert.h"
#include "engine/physics/BulletMemory.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace eng {

namespace {

constexpr int kColliderObject = ContactTracker::kColliderTag;
constexpr int kBodyObject = ContactTracker::kBodyTag;

// Every simulation object gets an explicit group and mask: Bullet's defaults never pair a
// kinematic body with a static trigger, and the masks below also skip the pairs that can never
// produce an event or a push (static with static, kinematic with static solids).
constexpr int kGroupDynamic = 1 << 0;
constexpr int kGroupKinematic = 1 << 1;
constexpr int kGroupStatic = 1 << 2;
constexpr int kGroupStaticTrigger = 1 << 3;
constexpr int kGroupBodyTrigger = 1 << 4;  // a trigger collider of a body, following it
constexpr int kGroupAll = kGroupDynamic | kGroupKinematic | kGroupStatic | kGroupStaticTrigger | kGroupBodyTrigger;
constexpr int kMaskDynamic = kGroupAll;
constexpr int kMaskKinematic = kGroupDynamic | kGroupStaticTrigger | kGroupBodyTrigger;
constexpr int kMaskStatic = kGroupDynamic | kGroupBodyTrigger;
constexpr int kMaskStaticTrigger = kGroupDynamic | kGroupKinematic | kGroupBodyTrigger;
constexpr int kMaskBodyTrigger = kGroupAll;

// Group and mask test, plus: the parts of one body never pair with each other.
struct BodyAwareFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask)) {
      return false;
    }
    const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    const int owner = o0->getUserIndex2();
    return owner == 0 || owner != o1->getUserIndex2();
  }
};

// Two colliders use the mean of their friction and of their bounce.
btScalar MeanFriction(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getFriction() + b->getFriction()) * btScalar(0.5);
}
btScalar MeanRestitution(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getRestitution() + b->getRestitution()) * btScalar(0.5);
}

Vec3 Abs(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

bool SameQuat(Quat a, Quat b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

btVector3 LinearFactor(RigidbodyConstraints c) {
  return {HasAll(c, RigidbodyConstraints::FreezePositionX) ? 0.0f : 1.0f,
          HasAll(c, RigidbodyConstraints::FreezePositionY) ? 0.0f : 1.0f,
          HasAll(c, RigidbodyConstraints::FreezePositionZ) ? 0.0f : 1.0f};
}

btVector3 AngularFactor(RigidbodyConstraints c) {
  return {HasAll(c, RigidbodyConstraints::FreezeRotationX) ? 0.0f : 1.0f,
          HasAll(c, RigidbodyConstraints::FreezeRotationY) ? 0.0f : 1.0f,
          HasAll(c, RigidbodyConstraints::FreezeRotationZ) ? 0.0f : 1.0f};
}

// Where a collider's shape lies in the world: its object's pose, moved to the shape's centre
// (`center`, in the object's local space).
btTransform ColliderPose(const Object& object, Vec3 center) {
  const Vec3 p = center == Vec3{} ? object.Position() : object.TransformPoint(center);
  return ToBt(p, object.Rotation());
}

// Where a part of a body lies in the body's compound shape: the pose of the collider on
// `object` with its shape centred at `center`, relative to the body's object `body`.
btTransform ChildLocalTransform(const Object& body, const Object& object, Vec3 center) {
  return ToBt(body.Position(), body.Rotation()).inverse() * ColliderPose(object, center);
}

// The nearest body in the simulation on the collider's object or an ancestor.
Rigidbody* FindBody(const Collider& c) {
  for (const Object* o = &c.GetObject(); o; o = o->Parent()) {
    for (const auto& comp : o->Components()) {
      auto* body = dynamic_cast<Rigidbody*>(comp.get());
      if (body && body->InSimulation()) return body;
    }
  }
  return nullptr;
}

// A body's user index 3 while the prediction of its pose that Bullet's step begins with was
// skipped (see DynamicsWorld) and nothing has set the pose it starts its swept bounds at since.
constexpr int kPredictionSkipped = 1;

// Positive zero exactly: what Bullet leaves in the velocities of a body it puts to sleep.
bool IsPositiveZero(const btVector3& v) {
  for (int i = 0; i < 3; ++i) {
    if (v[i] != 0 || std::signbit(v[i])) return false;
  }
  return true;
}

// A sleeping body that no velocity moves: damping and a prediction leave it as it is.
bool AtRest(const btRigidBody& body) {
  return body.getActivationState() == ISLAND_SLEEPING && IsPositiveZero(body.getLinearVelocity()) &&
         IsPositiveZero(body.getAngularVelocity());
}

// Bullet's dynamics world, less the work whose results nothing reads: the same simulation,
// number for number.
//  - Each step begins by damping every dynamic body's velocities and predicting its pose, the
//    pose its swept bounds start at, asleep or not. A sleeping body at rest is skipped: damping
//    keeps its zero velocities, and Bullet reads that pose only for the bounds of an awake body,
//    which this engine's code asks for outside the step in a few places only; those call
//    RefreshPrediction first, and the places that set the pose themselves call PoseSet.
//  - Before solving, Bullet predicts every awake body's pose to look for the swept contacts of
//    fast bodies; with no body swept (no motion threshold set, as none is in this engine) that
//    pass only resets each body's hit fraction, and that is all this one does then.
class DynamicsWorld final : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

  // Sets the pose the skipped prediction would have left: the body's own, moved by no velocity.
  // Its pose has not changed since (anything that moves it sets this pose too).
  static void RefreshPrediction(btRigidBody& body, btScalar timeStep) {
    if (body.getUserIndex3() != kPredictionSkipped) return;
    body.setUserIndex3(0);
    const btVector3 still(0, 0, 0);
    btTransformUtil::integrateTransform(body.getWorldTransform(), still, still, timeStep,
                                        body.getInterpolationWorldTransform());
  }
  // The start pose of the body's swept bounds was just set: no skipped prediction stands for it.
  static void PoseSet(btRigidBody& body) { body.setUserIndex3(0); }

 protected:
  void predictUnconstraintMotion(btScalar timeStep) override {
    const int count = m_nonStaticRigidBodies.size();
    for (int i = 0; i < count; ++i) {
      btRigidBody* body = m_nonStaticRigidBodies[i];
      if (body->isStaticOrKinematicObject()) continue;
      if (AtRest(*body)) {
        body->setUserIndex3(kPredictionSkipped);
        continue;
      }
      body->setUserIndex3(0);
      body->applyDamping(timeStep);
      body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
    }
  }

  void createPredictiveContacts(btScalar timeStep) override {
    const int count = m_nonStaticRigidBodies.size();
    if (getDispatchInfo().m_useContinuous) {
      for (int i = 0; i < count; ++i) {
        if (m_nonStaticRigidBodies[i]->getCcdSquareMotionThreshold() != 0) {
          btDiscreteDynamicsWorld::createPredictiveContacts(timeStep);
          return;
        }
      }
    }
    releasePredictiveContacts();
    for (int i = 0; i < count; ++i) m_nonStaticRigidBodies[i]->setHitFraction(1);
  }
};

// Bullet's blocks are cached from the first world on: colliders switched off and on again then
// take their broadphase memory back instead of allocating it anew.
std::unique_ptr<btDefaultCollisionConfiguration> MakeConfiguration() {
  UseBulletBlockCache();
  return std::make_unique<btDefaultCollisionConfiguration>();
}

}  // namespace

PhysicsWorld& PhysicsWorld::Of(World& world) {
  return world.SystemOf<PhysicsWorld>();
}

std::uint32_t PhysicsWorld::LayerMask(std::initializer_list<std::string_view> layerNames) {
  std::uint32_t mask = 0;
  for (std::string_view name : layerNames) {
    const int layer = World::NameToLayer(name);
    if (layer >= 0) mask |= 1u << layer;
  }
  return mask;
}

PhysicsWorld::PhysicsWorld()
    : configuration_(MakeConfiguration()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(configuration_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      filter_(std::make_unique<BodyAwareFilter>()),
      world_(std::make_unique<DynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                             configuration_.get())) {
  world_->setGravity(ToBt(gravity_));
  // Static colliders that did not move keep their bounds; the ones game code moves are
  // updated one by one in SyncTransforms.
  world_->setForceUpdateAllAabbs(false);
  world_->getPairCache()->setOverlapFilterCallback(filter_.get());
  gCalculateCombinedFrictionCallback = &MeanFriction;
  gCalculateCombinedRestitutionCallback = &MeanRestitution;
}

PhysicsWorld::~PhysicsWorld() {
  // Components leave the simulation in their disable hooks, which run before the systems are
  // destroyed; whatever is left is taken out so that Bullet's world tears down cleanly.
  for (int i = world_->getNumCollisionObjects() - 1; i >= 0; --i) {
    world_->removeCollisionObject(world_->getCollisionObjectArray()[i]);
  }
  for (Collider* c : colliders_) c->inWorld_ = false;
  for (Rigidbody* b : bodies_) b->inWorld_ = false;
}

void PhysicsWorld::SetGravity(Vec3 gravity) {
  gravity_ = gravity;
  world_->setGravity(ToBt(gravity));
  for (Rigidbody* b : bodies_) ApplyBodySettings(*b);
}

int PhysicsWorld::SimulatedObjectCount() const { return world_->getNumCollisionObjects(); }

PhysicsWorld::Counts PhysicsWorld::CurrentCounts() const {
  Counts counts;
  counts.objects = world_->getNumCollisionObjects();
  for (const Rigidbody* b : bodies_) {
    if (b->kinematic_) {
      ++counts.kinematicBodies;
    } else {
      ++counts.dynamicBodies;
      if (b->body_->getActivationState() == ISLAND_SLEEPING) ++counts.sleepingBodies;
    }
  }
  counts.pairs = world_->getPairCache()->getNumOverlappingPairs();
  counts.manifolds = dispatcher_->getNumManifolds();
  for (int i = 0; i < counts.manifolds; ++i) {
    const int points = dispatcher_->getManifoldByIndexInternal(i)->getNumContacts();
    if (points > 0) ++counts.touchingManifolds;
    counts.contactPoints += points;
  }
  return counts;
}

void PhysicsWorld::AddCollider(Collider& c) {
  if (c.inWorld_) return;
  c.inWorld_ = true;
  colliders_.push_back(&c);
  Place(c);
}

void PhysicsWorld::RemoveCollider(Collider& c) {
  if (!c.inWorld_) return;
  Unplace(c);
  contacts_.Forget(c);
  std::erase(colliders_, &c);
  c.inWorld_ = false;
  if (!c.KeepsShape()) c.shape_.reset();
}

void PhysicsWorld::RefreshCollider(Collider& c) {
  if (!c.inWorld_) return;
  // Leaving and joining again keeps the touching pairs: a resize or a switch between trigger
  // and solid is not a new touch by itself (a switch changes the kind of touch, which is).
  Unplace(c);
  c.shape_.reset();
  Place(c);
}

void PhysicsWorld::RefreshMaterial(Collider& c) {
  if (!c.inWorld_) return;
  if (c.object_) {
    c.object_->setFriction(c.friction_);
    c.object_->setRestitution(c.bounce_);
  }
  if (c.body_) ApplyBodySettings(*c.body_);
}

void PhysicsWorld::RebuildShape(Collider& c) {
  const Vec3 scale = Abs(c.GetObject().LossyScale());
  c.shape_ = c.BuildShape(scale);
  c.shapeScale_ = scale;
  c.boundsKnown_ = false;
}

void PhysicsWorld::Place(Collider& c) {
  Object& object = c.GetObject();
  if (!c.shape_ || !(Abs(object.LossyScale()) == c.shapeScale_)) RebuildShape(c);
  Rigidbody* body = FindBody(c);
  c.body_ = body;
  if (body) body->colliders_.push_back(&c);
  if (!body || c.trigger_ || &object != &body->GetObject()) Watch(c);
  if (c.shape_ && (!body || c.trigger_)) {
    std::unique_ptr<btCollisionObject> own = std::move(c.spareObject_);
    if (own) {
      // Made again in its own memory: a fresh object, without a new allocation.
      own->~btCollisionObject();
      new (own.get()) btCollisionObject();
    } else {
      own = std::make_unique<btCollisionObject>();
    }
    own->setCollisionShape(c.shape_.get());
    own->setUserPointer(&c);
    own->setUserIndex(kColliderObject);
    own->setUserIndex2(body ? body->id_ : 0);
    own->setFriction(c.friction_);
    own->setRestitution(c.bounce_);
    int group = 0;
    int mask = 0;
    if (body) {
      // A trigger of a body follows it; kinematic so that Bullet refreshes its bounds every step.
      own->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
      own->forceActivationState(DISABLE_DEACTIVATION);
      group = kGroupBodyTrigger;
      mask = kMaskBodyTrigger;
    } else {
      int flags = btCollisionObject::CF_STATIC_OBJECT;
      if (c.trigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
      own->setCollisionFlags(flags);
      // Asleep, as Bullet keeps static bodies: with forced bound updates off, its bounds are
      // only refreshed when it moves.
      own->setActivationState(ISLAND_SLEEPING);
      group = c.trigger_ ? kGroupStaticTrigger : kGroupStatic;
      mask = c.trigger_ ? kMaskStaticTrigger : kMaskStatic;
    }
    c.object_ = std::move(own);
    MoveOwnObject(c);
    world_->addCollisionObject(c.object_.get(), group, mask);
  }
  if (body && !c.trigger_) RebuildBody(*body);
}

void PhysicsWorld::Unplace(Collider& c) {
  Unwatch(c);
  if (c.object_) {
    world_->removeCollisionObject(c.object_.get());
    c.spareObject_ = std::move(c.object_);
  }
  if (Rigidbody* body = c.body_) {
    c.body_ = nullptr;
    std::erase(body->colliders_, &c);
    if (std::find(body->children_.begin(), body->children_.end(), &c) != body->children_.end()) RebuildBody(*body);
  }
}

void PhysicsWorld::AddBody(Rigidbody& b) {
  if (b.inWorld_) return;
  b.inWorld_ = true;
  b.id_ = nextBodyId_++;
  bodies_.push_back(&b);
  Object& object = b.GetObject();

  b.compound_ = std::make_unique<btCompoundShape>();
  btRigidBody::btRigidBodyConstructionInfo info(b.mass_, nullptr, b.compound_.get());
  b.body_ = std::make_unique<btRigidBody>(info);
  b.body_->setUserPointer(&b);
  b.body_->setUserIndex(kBodyObject);
  b.body_->setUserIndex2(b.id_);
  const btTransform pose = ToBt(object.Position(), object.Rotation());
  b.body_->setWorldTransform(pose);
  b.body_->setInterpolationWorldTransform(pose);
  b.stamp_.Capture(object);

  // Colliders already in the simulation below this body now belong to it; the body is built
  // once they have all joined.
  adopting_ = &b;
  object.GetComponentsInChildren<Collider>(ltAdopted, true);
  for (Collider* c : ltAdopted) {
    if (!c->inWorld_ || c->body_ == &b || FindBody(*c) != &b) continue;
    Unplace(*c);
    Place(*c);
  }
  adopting_ = nullptr;
  RebuildBody(b);
  if (!b.kinematic_) {
    b.body_->setLinearVelocity(ToBt(b.velocity_) * LinearFactor(b.constraints_));
    b.body_->setAngularVelocity(ToBt(b.angularVelocity_) * AngularFactor(b.constraints_));
  }
}

void PhysicsWorld::RemoveBody(Rigidbody& b) {
  if (!b.inWorld_) return;
  if (b.body_->getBroadphaseHandle()) world_->removeRigidBody(b.body_.get());
  b.inWorld_ = false;
  std::erase(bodies_, &b);
  // A body that comes back starts at rest.
  b.velocity_ = {};
  b.angularVelocity_ = {};
  b.hasForces_ = false;
  b.hasMoveTarget_ = false;
  // Copied out, not moved: the body keeps its lists' room for when it comes back (a pooled
  // object switched on again allocates nothing).
  ltDetaching.assign(b.colliders_.begin(), b.colliders_.end());
  b.colliders_.clear();
  b.children_.clear();
  for (Collider* c : ltDetaching) {
    if (c->object_) {
      world_->removeCollisionObject(c->object_.get());
      c->object_.reset();
    }
    c->body_ = nullptr;
  }
  b.body_.reset();
  b.compound_.reset();
  b.stamp_.Clear();
  // Its colliders stay: static now, or parts of a body further up (placing one removes no body,
  // so the list stays as it is meanwhile).
  for (Collider* c : ltDetaching) Place(*c);
  ltDetaching.clear();
}

void PhysicsWorld::RefreshBody(Rigidbody& b) {
  if (b.inWorld_) RebuildBody(b);
}

void PhysicsWorld::RebuildBody(Rigidbody& b) {
  if (&b == adopting_) return;
  btRigidBody* rb = b.body_.get();
  if (rb->getBroadphaseHandle()) world_->removeRigidBody(rb);
  b.children_.clear();
  for (Collider* c : b.colliders_) {
    if (!c->trigger_ && c->shape_) b.children_.push_back(c);
  }
  const bool single = b.children_.size() == 1 && &b.children_[0]->GetObject() == &b.GetObject() &&
                      b.children_[0]->LocalCenter() == Vec3{};
  if (single) {
    rb->setCollisionShape(b.children_[0]->shape_.get());
  } else {
    auto compound = std::make_unique<btCompoundShape>(/*enableDynamicAabbTree=*/b.children_.size() > 4);
    for (Collider* c : b.children_) {
      Object& object = c->GetObject();
      btTransform local;
      if (&object == &b.GetObject()) {
        local = btTransform(btQuaternion::getIdentity(), ToBt(Scale(c->LocalCenter(), object.LossyScale())));
      } else {
        local = ChildLocalTransform(b.GetObject(), object, c->LocalCenter());
      }
      compound->addChildShape(local, c->shape_.get());
    }
    rb->setCollisionShape(compound.get());
    b.compound_ = std::move(compound);
  }
  ApplyBodySettings(b);
  AddToSimulation(b);
}

void PhysicsWorld::AddToSimulation(Rigidbody& b) {
  if (b.kinematic_) {
    world_->addRigidBody(b.body_.get(), kGroupKinematic, kMaskKinematic);
  } else {
    world_->addRigidBody(b.body_.get(), kGroupDynamic, kMaskDynamic);
  }
}

void PhysicsWorld::ApplyBodySettings(Rigidbody& b) {
  btRigidBody* rb = b.body_.get();
  if (b.kinematic_) {
    rb->setCollisionFlags(rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    rb->setMassProps(0, btVector3(0, 0, 0));
    rb->setLinearVelocity(btVector3(0, 0, 0));
    rb->setAngularVelocity(btVector3(0, 0, 0));
    rb->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    rb->setCollisionFlags(rb->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    btVector3 inertia(0, 0, 0);
    rb->getCollisionShape()->calculateLocalInertia(b.mass_, inertia);
    rb->setMassProps(b.mass_, inertia);
    if (rb->getActivationState() == DISABLE_DEACTIVATION) rb->forceActivationState(ACTIVE_TAG);
    rb->activate(true);
  }
  rb->updateInertiaTensor();
  // Gravity is set per body, so that a body can ignore it.
  rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  rb->setGravity(b.useGravity_ && !b.kinematic_ ? ToBt(gravity_) : btVector3(0, 0, 0));
  rb->setLinearFactor(LinearFactor(b.constraints_));
  rb->setAngularFactor(AngularFactor(b.constraints_));
  rb->setLinearVelocity(rb->getLinearVelocity() * LinearFactor(b.constraints_));
  rb->setAngularVelocity(rb->getAngularVelocity() * AngularFactor(b.constraints_));
  // A body made of several colliders uses the material of its first.
  const Collider* first = b.children_.empty() ? nullptr : b.children_.front();
  rb->setFriction(first ? first->friction_ : 0.6f);
  rb->setRestitution(first ? first->bounce_ : 0.0f);
  rb->setSleepingThresholds(b.sleepThreshold_, b.sleepThreshold_);
  ApplyDamping(b);
}

void PhysicsWorld::ApplyDamping(Rigidbody& b) {
  // Bullet scales the velocity by (1 - damping)^dt each step; choose the damping that divides it
  // by (1 + drag x dt) at the fixed step instead.
  auto damping = [dt = stepDt_](float drag) {
    if (drag <= 0 || dt <= 0) return 0.0f;
    return Clamp01(1.0f - std::pow(1.0f / (1.0f + drag * dt), 1.0f / dt));
  };
  b.body_->setDamping(damping(b.drag_), damping(b.angularDrag_));
}

void PhysicsWorld::MoveOwnObject(Collider& c) {
  c.boundsKnown_ = false;
  c.object_->setWorldTransform(ColliderPose(c.GetObject(), c.LocalCenter()));
  c.object_->setInterpolationWorldTransform(c.object_->getWorldTransform());
  if (c.object_->getBroadphaseHandle()) UpdateBounds(*c.object_);
}

void PhysicsWorld::PlaceChild(Rigidbody& b, Collider& c) {
  const auto it = std::find(b.children_.begin(), b.children_.end(), &c);
  if (it == b.children_.end() || b.body_->getCollisionShape() != b.compound_.get()) return;
  b.compound_->updateChildTransform(static_cast<int>(it - b.children_.begin()),
                                    ChildLocalTransform(b.GetObject(), c.GetObject(), c.LocalCenter()));
  // A sleeping body's swept bounds start at the prediction the step skipped.
  DynamicsWorld::RefreshPrediction(*b.body_, stepDt_);
  if (b.body_->getBroadphaseHandle()) UpdateBounds(*b.body_);
}

void PhysicsWorld::Teleport(Rigidbody& b) {
  const Object& object = b.GetObject();
  const btTransform pose = ToBt(object.Position(), object.Rotation());
  b.body_->setWorldTransform(pose);
  b.body_->setInterpolationWorldTransform(pose);
  DynamicsWorld::PoseSet(*b.body_);
  if (!b.kinematic_) b.body_->activate(true);
  if (b.body_->getBroadphaseHandle()) UpdateBounds(*b.body_);
  b.stamp_.Capture(object);
}

void PhysicsWorld::UpdateBounds(btCollisionObject& object) {
  if (!bTimeEngineStep) {
    world_->updateSingleAabb(&object);
    return;
  }
  const auto start = std::chrono::steady_clock::now();
  world_->updateSingleAabb(&object);
  fEngineBoundsSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void PhysicsWorld::SyncTransforms() {
  for (std::size_t i = 0; i < bodies_.size(); ++i) {
    Rigidbody& b = *bodies_[i];
    Object& object = b.GetObject();
    if (!b.stamp_.Matches(object)) {
      const Vec3 scale = Abs(object.LossyScale());
      bool rescaled = false;
      for (Collider* c : b.colliders_) {
        if (&c->GetObject() != &object || c->trigger_ || c->shapeScale_ == scale) continue;
        // Out of Bullet's world before a shape it uses is replaced.
        if (!rescaled && b.body_->getBroadphaseHandle()) world_->removeRigidBody(b.body_.get());
        RebuildShape(*c);
        rescaled = true;
      }
      if (rescaled) RebuildBody(b);
      Teleport(b);
    }
    if (b.hasMoveTarget_) {
      const btTransform target = ToBt(b.movePosition_, b.moveRotation_);
      b.body_->setWorldTransform(target);
      // A kinematic body keeps its previous pose as the start of the step, so that Bullet gives
      // it the velocity of the move; a dynamic one simply jumps.
      if (!b.kinematic_) {
        b.body_->setInterpolationWorldTransform(target);
        DynamicsWorld::PoseSet(*b.body_);
        b.body_->activate(true);
      }
      UpdateBounds(*b.body_);
    }
  }
  std::vector<Collider*> replace;
  const std::size_t count = watched_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Watched& w = watched_[i];
    const PoseChange change = w.stamp.Compare(*w.object);
    if (change == PoseChange::None) continue;
    Collider& c = *watchedColliders_[i];
    if ((change == PoseChange::Reparented && FindBody(c) != c.body_) ||
        !(Abs(w.object->LossyScale()) == c.shapeScale_)) {
      replace.push_back(&c);  // after the loop: placing again changes the watch list
      continue;
    }
    if (c.object_) {
      MoveOwnObject(c);
    } else if (c.body_) {
      PlaceChild(*c.body_, c);
    }
    w.stamp.Capture(*w.object);
  }
  for (Collider* c : replace) {
    Unplace(*c);
    Place(*c);
  }
}

void PhysicsWorld::Watch(Collider& c) {
  Watched& w = watched_.emplace_back();
  if (!spareStamps_.empty()) {
    // The record of a collider that stopped being watched, so that its memory serves again.
    w.stamp = std::move(spareStamps_.back());
    spareStamps_.pop_back();
  }
  w.object = &c.GetObject();
  w.stamp.Capture(c.GetObject());
  watchedColliders_.push_back(&c);
}

void PhysicsWorld::Unwatch(const Collider& c) {
  const auto it = std::find(watchedColliders_.begin(), watchedColliders_.end(), &c);
  if (it == watchedColliders_.end()) return;
  const auto index = it - watchedColliders_.begin();
  watchedColliders_.erase(it);
  spareStamps_.push_back(std::move(watched_[static_cast<std::size_t>(index)].stamp));
  watched_.erase(watched_.begin() + index);
}

void PhysicsWorld::ApplyForces(Rigidbody& b, float dt) {
  if (!b.hasForces_) return;
  b.hasForces_ = false;
  btRigidBody* rb = b.body_.get();
  if (!b.kinematic_) {
    rb->applyCentralForce(ToBt(b.force_ + b.acceleration_ * b.mass_));
    rb->applyCentralImpulse(ToBt(b.impulse_));
    rb->setLinearVelocity(rb->getLinearVelocity() + ToBt(b.velocityChange_) * rb->getLinearFactor());
    rb->applyTorque(ToBt(b.torque_));
    rb->applyTorqueImpulse(ToBt(b.angularImpulse_));
    rb->setAngularVelocity(rb->getAngularVelocity() +
                           ToBt(b.angularVelocityChange_ + b.angularAcceleration_ * dt) * rb->getAngularFactor());
    rb->activate(true);
  }
  b.force_ = b.acceleration_ = b.impulse_ = b.velocityChange_ = {};
  b.torque_ = b.angularAcceleration_ = b.angularImpulse_ = b.angularVelocityChange_ = {};
}

void PhysicsWorld::OnFixedStep(float dt) {
  if (dt <= 0) return;
  if (dt != stepDt_) {
    stepDt_ = dt;
    for (Rigidbody* b : bodies_) ApplyDamping(*b);
  }
  SyncTransforms();
  for (Rigidbody* b : bodies_) {
    ApplyForces(*b, dt);
    // The pose before the step is what WriteBack restores along frozen axes: a body with none
    // (most of them) needs no copy, nor the rotation's conversion from Bullet's matrix.
    const RigidbodyConstraints c = b->constraints_;
    if (c == RigidbodyConstraints::None || b->kinematic_) continue;
    const btTransform& t = b->body_->getWorldTransform();
    b->heldPosition_ = FromBt(t.getOrigin());
    if (HasAll(c, RigidbodyConstraints::FreezeRotation)) b->heldRotation_ = FromBt(t.getRotation());
  }
  ContactTracker::ClearTriggerManifolds(*dispatcher_);
  if (bTimeEngineStep) {
    const auto start = std::chrono::steady_clock::now();
    world_->stepSimulation(dt, 0, dt);
    fEngineStepSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  } else {
    world_->stepSimulation(dt, 0, dt);
  }
  for (std::size_t i = 0; i < bodies_.size(); ++i) {
    Rigidbody& b = *bodies_[i];
    WriteBack(b);
    if (b.sleepDelay_ < gDeactivationTime) ShortenRest(b);
  }
  contacts_.Collect(*dispatcher_);
  contacts_.Deliver();
}

void PhysicsWorld::ShortenRest(Rigidbody& b) {
  // Bullet lets a body sleep once it has rested for longer than one delay for all bodies; a body
  // that has rested for its own shorter delay skips the rest of that wait.
  btRigidBody* rb = b.body_.get();
  if (rb->getActivationState() == ACTIVE_TAG && rb->getDeactivationTime() >= b.sleepDelay_) {
    rb->setDeactivationTime(gDeactivationTime);
  }
}

void PhysicsWorld::WriteBack(Rigidbody& b) {
  btRigidBody* rb = b.body_.get();
  if (b.kinematic_) {
    if (!b.hasMoveTarget_) return;
  } else if (rb->getActivationState() == ISLAND_SLEEPING) {
    b.hasMoveTarget_ = false;
    return;
  }
  b.hasMoveTarget_ = false;
  btTransform t = rb->getWorldTransform();
  if (!b.kinematic_) {
    // The solver honours the frozen axes up to rounding; hold them exactly.
    const RigidbodyConstraints c = b.constraints_;
    if ((c & RigidbodyConstraints::FreezePosition) != RigidbodyConstraints::None) {
      btVector3 origin = t.getOrigin();
      if (HasAll(c, RigidbodyConstraints::FreezePositionX)) origin.setX(b.heldPosition_.x);
      if (HasAll(c, RigidbodyConstraints::FreezePositionY)) origin.setY(b.heldPosition_.y);
      if (HasAll(c, RigidbodyConstraints::FreezePositionZ)) origin.setZ(b.heldPosition_.z);
      t.setOrigin(origin);
    }
    if (HasAll(c, RigidbodyConstraints::FreezeRotation)) {
      t.setRotation(ToBt(b.heldRotation_));
      rb->setAngularVelocity(btVector3(0, 0, 0));
    } else if ((c & RigidbodyConstraints::FreezeRotation) != RigidbodyConstraints::None) {
      rb->setAngularVelocity(rb->getAngularVelocity() * rb->getAngularFactor());
    }
    rb->setWorldTransform(t);
    rb->setInterpolationWorldTransform(t);
    DynamicsWorld::PoseSet(*rb);
  }
  Object& object = b.GetObject();
  const Vec3 position = FromBt(t.getOrigin());
  const Quat rotation = FromBt(t.getRotation());
  if (!(object.Position() == position)) object.SetPosition(position);
  if (!SameQuat(object.Rotation(), rotation)) object.SetRotation(rotation);
  b.stamp_.Capture(object);
}

std::pair<Vec3, Vec3> PhysicsWorld::ColliderBounds(const Collider& c) {
  if (!c.shape_) return {};
  btTransform pose;
  if (c.object_) {
    // Its pose changes in MoveOwnObject only, and its shape in RebuildShape: both forget this.
    if (!c.boundsKnown_) {
      btVector3 lo;
      btVector3 hi;
      c.shape_->getAabb(c.object_->getWorldTransform(), lo, hi);
      c.bounds_ = {FromBt(lo), FromBt(hi)};
      c.boundsKnown_ = true;
    }
    return c.bounds_;
  }
  if (c.body_) {
    const Rigidbody& b = *c.body_;
    pose = b.body_->getWorldTransform();
    if (b.body_->getCollisionShape() == b.compound_.get()) {
      const auto it = std::find(b.children_.begin(), b.children_.end(), &c);
      if (it == b.children_.end()) return {};
      pose = pose * b.compound_->getChildTransform(static_cast<int>(it - b.children_.begin()));
    }
  } else {
    return {};
  }
  btVector3 lo;
  btVector3 hi;
  c.shape_->getAabb(pose, lo, hi);
  return {FromBt(lo), FromBt(hi)};
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const Ray& ray, float maxDistance, std::uint32_t layerMask) {
  std::vector<RaycastHit> hits;
  RaycastInto(ray, maxDistance, layerMask, true, hits);
  if (hits.empty()) return std::nullopt;
  return hits.front();
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Ray& ray, float maxDistance, std::uint32_t layerMask) {
  std::vector<RaycastHit> hits;
  RaycastInto(ray, maxDistance, layerMask, false, hits);
  return hits;
}

void PhysicsWorld::RaycastInto(const Ray& ray, float maxDistance, std::uint32_t layerMask, bool nearestOnly,
                               std::vector<RaycastHit>& hits) {
  const Vec3 direction = ray.direction.Normalized();
  if (direction == Vec3{} || !(maxDistance > 0) || world_->getNumCollisionObjects() == 0) return;
  SyncTransforms();
  // Bullet refreshes the bounds of moving bodies at the start of a step, not after it; a body
  // woken since its prediction was skipped gets that prediction first.
  for (Rigidbody* b : bodies_) DynamicsWorld::RefreshPrediction(*b->body_, stepDt_);
  world_->updateAabbs();
  float length = maxDistance;
  if (!std::isfinite(length)) {
    // An unlimited ray ends just beyond the bounds of everything in the world; a longer one
    // would only cost precision in the hit fraction.
    btVector3 lo;
    btVector3 hi;
    broadphase_->getBroadphaseAabb(lo, hi);
    length = 0;
    for (int corner = 0; corner < 8; ++corner) {
      const Vec3 p{(corner & 1) ? hi.x() : lo.x(), (corner & 2) ? hi.y() : lo.y(), (corner & 4) ? hi.z() : lo.z()};
      length = std::max(length, Distance(ray.origin, p));
    }
    length += 1.0f;
  }

  struct Found {
    Collider* collider;
    float fraction;
    Vec3 normal;
  };
  struct Collector : btCollisionWorld::RayResultCallback {
    std::uint32_t mask = 0;
    bool nearest = false;
    std::vector<Found> found;
    bool needsCollision(btBroadphaseProxy*) const override { return true; }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
      const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
      Collider* c = ContactTracker::ColliderOf(r.m_collisionObject, child);
      if (!c || !(mask & (1u << c->GetObject().Layer()))) return m_closestHitFraction;
      const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                             : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
      found.push_back({c, r.m_hitFraction, FromBt(n).Normalized()});
      if (nearest) {
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
      }
      return m_closestHitFraction;
    }
  };
  Collector collector;
  collector.mask = layerMask;
  collector.nearest = nearestOnly;
  const Vec3 end = ray.origin + direction * length;
  world_->rayTest(ToBt(ray.origin), ToBt(end), collector);

  std::stable_sort(collector.found.begin(), collector.found.end(),
                   [](const Found& x, const Found& y) { return x.fraction < y.fraction; });
  if (nearestOnly && collector.found.size() > 1) collector.found.resize(1);
  for (const Found& f : collector.found) {
    RaycastHit hit;
    hit.collider = f.collider;
    hit.object = &f.collider->GetObject();
    hit.rigidbody = f.collider->body_;
    hit.distance = f.fraction * length;
    hit.point = ray.origin + direction * hit.distance;
    hit.normal = f.normal;
    hits.push_back(hit);
  }
}

}  // namespace eng
