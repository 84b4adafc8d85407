#pragma once
/// The world's physics: a Bullet dynamics world stepped once per fixed step, the contact and
/// trigger events of each step, and ray casts against layer masks.

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Ray.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/PoseStamp.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/World.h"

class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btBroadphaseInterface;
class btSequentialImpulseConstraintSolver;
class btDiscreteDynamicsWorld;
class btCollisionObject;
struct btOverlapFilterCallback;

namespace eng {

class Collider;
class Rigidbody;

/// The physics system of a world. Main thread only.
///
/// Each fixed step: transforms changed by game code are pushed into the simulation (static
/// colliders move, bodies teleport keeping their velocity), queued forces are applied, the
/// simulation advances by exactly one step, bodies write their world pose back to their objects,
/// and then the contact-enter and trigger-enter events of that step are delivered (see
/// ContactTracker): once when a pair begins to touch, again only after it has separated.
/// Events are collected before any is delivered, so handlers may destroy objects or change
/// colliders freely. Contacts are those the step's collision detection found, before the step
/// moved the bodies: an event comes one step after the poses that caused it.
///
/// Colliders of inactive objects, disabled colliders and disabled bodies are out of the
/// simulation. Static colliders that did not move cost one comparison of their transform per
/// step; Bullet is told only about the ones that moved.
class PhysicsWorld : public System {
 public:
  /// Every layer except 2 ("Ignore Raycast").
  static constexpr std::uint32_t kDefaultRaycastLayers = ~(1u << 2);
  /// Unlimited ray length.
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  /// The physics system of `world`, added on first use.
  static PhysicsWorld& Of(World& world);
  /// The mask of the named layers; unknown names add nothing.
  static std::uint32_t LayerMask(std::initializer_list<std::string_view> layerNames);

  /// An empty simulation with the default gravity.
  PhysicsWorld();
  /// Takes whatever is still simulated out of Bullet's world before tearing it down.
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  /// Gravity in metres per second squared, (0, -9.81, 0) by default.
  Vec3 Gravity() const { return gravity_; }
  /// Sets the gravity of every body that uses gravity.
  void SetGravity(Vec3 gravity);

  /// One fixed step of `dt` seconds with its events.
  void OnFixedStep(float dt) override;

  /// The nearest collider (triggers included) on a layer of `layerMask` that the ray enters
  /// within `maxDistance`, or none.
  std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = kInfinity,
                                    std::uint32_t layerMask = kDefaultRaycastLayers);
  /// Every such collider, nearest first.
  std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity,
                                     std::uint32_t layerMask = kDefaultRaycastLayers);

  /// Pushes transforms changed by game code into the simulation now. Runs by itself before
  /// every fixed step and every ray cast.
  void SyncTransforms();

  /// Number of objects in the simulation (bodies, static colliders and triggers of bodies).
  int SimulatedObjectCount() const;

  /// What the simulation holds right now, for benchmarks and profiling.
  struct Counts {
    int objects = 0;           ///< simulation objects (bodies, static colliders, triggers of bodies)
    int dynamicBodies = 0;     ///< bodies that are not kinematic
    int sleepingBodies = 0;    ///< dynamic bodies at rest (their islands are not solved)
    int kinematicBodies = 0;
    int pairs = 0;             ///< overlapping pairs of bounds in the broadphase
    int manifolds = 0;         ///< contact manifolds the narrowphase keeps
    int touchingManifolds = 0; ///< manifolds with at least one contact point
    int contactPoints = 0;
  };
  /// The counts of the simulation as the last step left it.
  Counts CurrentCounts() const;
  /// Starts (or stops) timing the physics engine's own step, for benchmarks: the time spent in
  /// it adds up in `EngineStepSeconds()`. Off by default (it reads the clock twice a step).
  void SetEngineStepTiming(bool on) { bTimeEngineStep = on; }
  /// Seconds spent in the physics engine's own step while timing was on.
  double EngineStepSeconds() const { return fEngineStepSeconds; }
  /// Seconds the physics engine spent, outside its step, on the bounds of what game code moved
  /// (its broadphase finding the pairs of a moved collider), while timing was on.
  double EngineBoundsSeconds() const { return fEngineBoundsSeconds; }

 private:
  friend class Collider;
  friend class Rigidbody;

  // A collider whose own transform is polled before each step: static colliders, triggers of
  // bodies and parts of a body on descendant objects. Kept apart from the colliders, in one
  // array, because polling hundreds of them is the physics layer's main cost per step.
  struct alignas(64) Watched {
    const Object* object = nullptr;
    PoseStamp stamp;
  };

  // Called by the components.
  void AddCollider(Collider& collider);
  void RemoveCollider(Collider& collider);
  void RefreshCollider(Collider& collider);
  void RefreshMaterial(Collider& collider);
  static std::pair<Vec3, Vec3> ColliderBounds(const Collider& collider);  // reads the collider only
  void AddBody(Rigidbody& body);
  void RemoveBody(Rigidbody& body);
  void RefreshBody(Rigidbody& body);

  // Placement of colliders: static, a body's shape, or a trigger following a body.
  void Place(Collider& collider);
  void Unplace(Collider& collider);
  void RebuildShape(Collider& collider);
  void RebuildBody(Rigidbody& body);
  void AddToSimulation(Rigidbody& body);
  void ApplyBodySettings(Rigidbody& body);
  void ApplyDamping(Rigidbody& body);
  void MoveOwnObject(Collider& collider);
  void PlaceChild(Rigidbody& body, Collider& collider);
  void Teleport(Rigidbody& body);
  void UpdateBounds(btCollisionObject& object);  // Bullet's bounds and pairs of a moved object
  void Watch(Collider& collider);
  void Unwatch(const Collider& collider);

  // The step.
  void ApplyForces(Rigidbody& body, float dt);
  void WriteBack(Rigidbody& body);
  void ShortenRest(Rigidbody& body);

  void RaycastInto(const Ray& ray, float maxDistance, std::uint32_t layerMask, bool nearestOnly,
                   std::vector<RaycastHit>& hits);

  Vec3 gravity_{0.0f, -9.81f, 0.0f};
  float stepDt_ = 0.02f;
  std::vector<Collider*> ltDetaching;  // RemoveBody's list of the colliders it lets go
  std::vector<Collider*> ltAdopted;    // AddBody's list of the colliders below the body
  bool bTimeEngineStep = false;
  double fEngineStepSeconds = 0;
  double fEngineBoundsSeconds = 0;
  int nextBodyId_ = 1;
  Rigidbody* adopting_ = nullptr;  // a body gathering its colliders; built once they all joined

  std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btOverlapFilterCallback> filter_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;

  std::vector<Collider*> colliders_;  // in the simulation, in the order they joined
  std::vector<Watched> watched_;
  std::vector<Collider*> watchedColliders_;  // the collider of each entry of watched_
  std::vector<PoseStamp> spareStamps_;       // records of entries that left watched_, kept for their memory
  std::vector<Rigidbody*> bodies_;    // in the simulation, in the order they joined
  ContactTracker contacts_;
};

}  // namespace eng
