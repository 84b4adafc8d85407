#pragma once
/// The base of every behaviour on a scene object: lifecycle hooks, timed routines and
/// repeating timers.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"

namespace eng {

class Object;
class World;
class Collider;
struct Contact;

/// A behaviour attached to an object. Hooks are called by the world on a change of state only:
/// creation once (at the object's first activation), enable/disable when the effective state
/// flips, first frame once before the first step, destroy once at the end of the frame in which
/// it was destroyed.
class Component : public Trackable {
 public:
  Component() = default;
  ~Component() override = default;

  /// The object this component is attached to.
  Object& GetObject() const { return *object_; }
  /// The world the object lives in.
  World& GetWorld() const;
  /// Shorthand for the object's name.
  const std::string& Name() const;

  /// The component's own enabled flag.
  bool Enabled() const { return enabled_; }
  /// Sets the enabled flag; runs the enable or disable hook when the effective state changes.
  void SetEnabled(bool enabled);
  /// True when enabled and its object is active in the hierarchy (the enable hook has run).
  bool IsActiveAndEnabled() const { return live_; }
  /// True once the destruction of this component or its object has been requested.
  bool IsDestroying() const { return destroying_; }
  /// True while its hooks wait for the end of the world's current batch.
  bool IsPending() const { return pending_; }
  /// The component's place in its world's creation order (earlier components have smaller ones).
  std::uint64_t Sequence() const { return sequence_; }

  /// Another component of the same object.
  template <class T>
  T* GetComponent() const;

  /// Starts a timed routine owned by this component; its first step runs before this returns.
  RoutineHandle StartRoutine(Routine routine);
  /// Stops one routine of this world (no-op when it has ended).
  void StopRoutine(RoutineHandle handle);
  /// Stops every routine this component owns.
  void StopAllRoutines();
  /// True while the routine runs.
  bool IsRoutineRunning(RoutineHandle handle) const;

  /// Calls `fn` after `delay` seconds (0: in this frame's timer phase), then every `interval`
  /// seconds, until cancelled by name or until this component is destroyed.
  void InvokeRepeating(std::string name, float delay, float interval, std::function<void()> fn);
  /// Calls `fn` once after `delay` seconds.
  void Invoke(std::string name, float delay, std::function<void()> fn);
  /// Cancels this component's timers of that name.
  void CancelInvoke(std::string_view name);
  /// Cancels all of this component's timers.
  void CancelInvoke();
  /// True while a timer of that name is pending.
  bool IsInvoking(std::string_view name) const;

  // Hooks, called by the engine only.
  /// Creation: once, when the object is first active in the hierarchy.
  virtual void OnCreate() {}
  /// The component became enabled on an active object.
  virtual void OnEnable() {}
  /// Once, before the first per-frame step in which it is enabled.
  virtual void OnFirstFrame() {}
  /// Per-frame step. The base hook only marks the component as one that does not step, so the
  /// frame loop leaves it out from then on (an override must not call it).
  virtual void OnStep() { stepless_ = true; }
  /// Late per-frame step, after animation. The base hook marks the component as above.
  virtual void OnLateStep() { lateStepless_ = true; }
  /// Two solid colliders began to touch (this object is one of them).
  virtual void OnContactEnter(const Contact& contact) { (void)contact; }
  /// A collider began to overlap a trigger (this object holds one of the two).
  virtual void OnTriggerEnter(Collider& other) { (void)other; }
  /// The component stopped being enabled on an active object.
  virtual void OnDisable() {}
  /// Once, at the end of the frame in which it (or its object) was destroyed.
  virtual void OnDestroy() {}
  /// The application is quitting.
  virtual void OnQuit() {}
  /// A message sent by name (see Object::SendMessageUpwards). No receiver is required.
  virtual void OnMessage(std::string_view message) { (void)message; }

 private:
  friend class World;
  friend class Object;
  Object* object_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;     // creation hook has run
  bool live_ = false;        // enable hook has run without a matching disable
  bool started_ = false;     // first-frame hook has run
  bool destroying_ = false;  // queued for destruction
  bool pending_ = false;     // added during a batch; hooks run when the batch ends
  bool stepless_ = false;      // has no per-frame step of its own (the base hook ran)
  bool lateStepless_ = false;  // has no late per-frame step of its own
  bool queuedStart_ = false;   // waits in the world's first-frame queue
  bool inSteps_ = false;       // listed for the per-frame steps
  bool inLateSteps_ = false;   // listed for the late per-frame steps
  std::uint64_t sequence_ = 0;  // creation order among the world's components
};

}  // namespace eng

#include "engine/scene/Object.h"

namespace eng {
template <class T>
T* Component::GetComponent() const {
  return object_->GetComponent<T>();
}
}  // namespace eng
