// One fixed physics step of a stage-like scene (1 dynamic body resting on one of 200 static
// boxes) through the engine's PhysicsWorld, side by side with bare Bullet on the same scene.
// The engine's goal is at most 1.25x the bare step: see the counters of the ratio benchmark.
#include <benchmark/benchmark.h>

#include <cmath>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"

namespace {

constexpr int kStaticBoxes = 200;
constexpr float kStep = 0.02f;

// Obstacles on the wall, 10 a row, 20 rows 3 m apart; the first is the floor the body rests on.
eng::Vec3 StaticPosition(int i) {
  return {-9.0f + 2.0f * static_cast<float>(i % 10), 3.0f * static_cast<float>(i / 10), -1.0f};
}
const eng::Vec3 kStaticSize{1, 1, 1};
const eng::Vec3 kBodyStart{-9, 1.0f, -1};

// Bare Bullet, built as PhysicsWorld builds its own world.
class BareScene {
 public:
  BareScene()
      : dispatcher_(&configuration_), world_(&dispatcher_, &broadphase_, &solver_, &configuration_), box_({0.5f, 0.5f, 0.5f}) {
    world_.setGravity({0, -9.81f, 0});
    world_.setForceUpdateAllAabbs(false);
    for (int i = 0; i < kStaticBoxes; ++i) {
      const eng::Vec3 p = StaticPosition(i);
      auto o = std::make_unique<btCollisionObject>();
      o->setCollisionShape(&box_);
      o->setWorldTransform(btTransform(btQuaternion::getIdentity(), {p.x, p.y, p.z}));
      o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
      o->setActivationState(ISLAND_SLEEPING);
      world_.addCollisionObject(o.get(), 4, 1 | 16);
      statics_.push_back(std::move(o));
    }
    btVector3 inertia;
    box_.calculateLocalInertia(1, inertia);
    body_ = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(1, nullptr, &box_, inertia));
    body_->setWorldTransform(btTransform(btQuaternion::getIdentity(), {kBodyStart.x, kBodyStart.y, kBodyStart.z}));
    world_.addRigidBody(body_.get(), 1, 31);
  }
  ~BareScene() {
    world_.removeRigidBody(body_.get());
    for (auto& o : statics_) world_.removeCollisionObject(o.get());
  }
  void Step() {
    body_->activate(true);  // as the engine's WakeUp: the body stays simulated
    world_.stepSimulation(kStep, 0, kStep);
  }

 private:
  btDefaultCollisionConfiguration configuration_;
  btCollisionDispatcher dispatcher_;
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld world_;
  btBoxShape box_;
  std::vector<std::unique_ptr<btCollisionObject>> statics_;
  std::unique_ptr<btRigidBody> body_;
};

// The same scene as scene objects with colliders and a body.
class EngineScene {
 public:
  EngineScene() : physics_(eng::PhysicsWorld::Of(world_)) {
    for (int i = 0; i < kStaticBoxes; ++i) {
      eng::Object* o = world_.CreateObject("obstacle");
      o->SetPosition(StaticPosition(i));
      o->AddComponent<eng::BoxCollider>(kStaticSize);
      statics_.push_back(o);
    }
    eng::Object* player = world_.CreateObject("player");
    player->SetPosition(kBodyStart);
    player->AddComponent<eng::BoxCollider>(kStaticSize);
    body_ = player->AddComponent<eng::Rigidbody>();
  }
  void Step() {
    body_->WakeUp();
    physics_.OnFixedStep(kStep);
  }
  void Sync() { physics_.SyncTransforms(); }
  /// Moves `count` obstacles a little, as saws do every frame.
  void MoveObstacles(int count, float t) {
    for (int i = 0; i < count; ++i) {
      eng::Vec3 p = StaticPosition(kStaticBoxes - 1 - i);
      p.x += 0.5f * std::sin(t + static_cast<float>(i));
      statics_[static_cast<std::size_t>(kStaticBoxes - 1 - i)]->SetPosition(p);
    }
  }

 private:
  eng::World world_;
  eng::PhysicsWorld& physics_;
  std::vector<eng::Object*> statics_;
  eng::Rigidbody* body_ = nullptr;
};

void BM_PhysicsStepBareBullet(benchmark::State& state) {
  BareScene scene;
  for (int i = 0; i < 200; ++i) scene.Step();  // settle on the floor
  for (auto _ : state) scene.Step();
}
BENCHMARK(BM_PhysicsStepBareBullet);

void BM_PhysicsStepEngine(benchmark::State& state) {
  EngineScene scene;
  for (int i = 0; i < 200; ++i) scene.Step();
  for (auto _ : state) scene.Step();
}
BENCHMARK(BM_PhysicsStepEngine);

// Only the engine's poll of transforms changed by game code, none of which moved.
void BM_PhysicsSyncTransforms(benchmark::State& state) {
  EngineScene scene;
  for (auto _ : state) scene.Sync();
}
BENCHMARK(BM_PhysicsSyncTransforms);

// With some obstacles moved by their transforms before each step (saws).
void BM_PhysicsStepEngineMovingObstacles(benchmark::State& state) {
  EngineScene scene;
  for (int i = 0; i < 200; ++i) scene.Step();
  float t = 0;
  const int moving = static_cast<int>(state.range(0));
  for (auto _ : state) {
    scene.MoveObstacles(moving, t += kStep);
    scene.Step();
  }
}
BENCHMARK(BM_PhysicsStepEngineMovingObstacles)->Arg(10);

// Both scenes stepped in turns, each step timed, so that a busy machine slows both alike; the
// counters give the two times per step and their ratio.
void BM_PhysicsStepEngineToBareRatio(benchmark::State& state) {
  BareScene bare;
  EngineScene engine;
  for (int i = 0; i < 200; ++i) {
    bare.Step();
    engine.Step();
  }
  using Clock = std::chrono::steady_clock;
  Clock::duration bareTime{};
  Clock::duration engineTime{};
  constexpr int kBatch = 64;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (int i = 0; i < kBatch; ++i) bare.Step();
    const auto t1 = Clock::now();
    for (int i = 0; i < kBatch; ++i) engine.Step();
    const auto t2 = Clock::now();
    bareTime += t1 - t0;
    engineTime += t2 - t1;
  }
  const double steps = static_cast<double>(state.iterations()) * kBatch;
  const double bareUs = std::chrono::duration<double, std::micro>(bareTime).count() / steps;
  const double engineUs = std::chrono::duration<double, std::micro>(engineTime).count() / steps;
  state.counters["bare_us"] = bareUs;
  state.counters["engine_us"] = engineUs;
  state.counters["ratio"] = bareUs > 0 ? engineUs / bareUs : 0;
}
BENCHMARK(BM_PhysicsStepEngineToBareRatio);

}  // namespace

BENCHMARK_MAIN();
