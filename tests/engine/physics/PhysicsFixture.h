#pragma once
/// A world with physics and helpers to build boxes and bodies, for the physics tests.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"

namespace wftest {

/// Writes "<object> contact <other>" and "<object> trigger <other>" for every event it gets.
class EventLog : public eng::Component {
 public:
  explicit EventLog(std::vector<std::string>* log) : log_(log) {}
  void OnContactEnter(const eng::Contact& contact) override {
    log_->push_back(Name() + " contact " + contact.object->Name());
    lastContact = contact;
  }
  void OnTriggerEnter(eng::Collider& other) override { log_->push_back(Name() + " trigger " + other.GetObject().Name()); }
  eng::Contact lastContact;

 private:
  std::vector<std::string>* log_;
};

/// What kind of body a test object gets.
enum class BodyKind { None, Dynamic, Kinematic };

/// A world with its physics system; objects log their events into `log`.
class PhysicsFixture : public ::testing::Test {
 protected:
  static constexpr float kStep = 0.02f;

  /// A box collider object (with a body of `kind`) that logs its events.
  eng::Object* Box(const std::string& name, eng::Vec3 position, eng::Vec3 size, BodyKind kind = BodyKind::None,
                   bool trigger = false) {
    eng::Object* o = world.CreateObject(name);
    o->SetPosition(position);
    o->AddComponent<EventLog>(&log);
    auto* box = o->AddComponent<eng::BoxCollider>(size);
    box->SetTrigger(trigger);
    if (kind != BodyKind::None) {
      auto* body = o->AddComponent<eng::Rigidbody>();
      body->SetKinematic(kind == BodyKind::Kinematic);
    }
    return o;
  }
  /// Runs `steps` frames of exactly one fixed physics step each.
  void Steps(int steps) {
    for (int i = 0; i < steps; ++i) world.Step(kStep);
  }
  /// Seconds of steps until `body` first sleeps, or -1 if it is still awake after four seconds.
  float SecondsUntilAsleep(const eng::Rigidbody& body) {
    for (int step = 1; step <= 200; ++step) {
      world.Step(kStep);
      if (body.IsSleeping()) return static_cast<float>(step) * kStep;
    }
    return -1;
  }
  /// The entries of the log that mention `name` first.
  std::vector<std::string> EventsOf(const std::string& name) const {
    std::vector<std::string> out;
    for (const auto& line : log) {
      if (line.rfind(name + " ", 0) == 0) out.push_back(line);
    }
    return out;
  }

  std::vector<std::string> log;  // outlives the world
  eng::World world;
  eng::PhysicsWorld& physics = eng::PhysicsWorld::Of(world);
};

}  // namespace wftest
