#pragma once
/// The world: every scene object and component, the frame loop, time, the random generator,
/// routines, timers, input and the engine systems (physics, animation, drawing, audio).

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Random.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Template.h"
#include "engine/scene/TimerQueue.h"
#include "engine/input/Input.h"

namespace eng {

/// An engine subsystem that takes part in the frame loop. Each phase hook runs at its place
/// in the frame order; a system is owned by the world and outlives every object.
class System {
 public:
  virtual ~System() = default;
  /// Step 3: one fixed physics step of `dt` seconds (called as often as game time requires).
  virtual void OnFixedStep(float dt) { (void)dt; }
  /// Step 8: animation advances by the frame time.
  virtual void OnAnimate(float dt) { (void)dt; }
  /// Step 9, after the late per-frame steps: tweens and similar.
  virtual void OnLateStep(float dt) { (void)dt; }
  /// Step 11: drawing (only when a window exists).
  virtual void OnRender() {}
  /// Every frame after deferred destruction, before drawing.
  virtual void OnFrameEnd() {}
  /// Called once before the world tears down its objects.
  virtual void OnShutdown() {}
  /// Game time was moved by `by` seconds (World::RestartClock): times kept as game times follow.
  virtual void OnClockShift(double by) { (void)by; }
};

/// Builds the objects of a named scene (in a batch: all creation and enable hooks run after the
/// whole scene exists, before any first-frame hook).
using SceneBuilder = std::function<void(World&)>;

/// How a scene load treats the scenes already loaded.
enum class LoadSceneMode {
  Single,    ///< everything not kept alive is destroyed first
  Additive,  ///< the scene joins the loaded ones
};

/// A scene loading in the background, started by World::LoadSceneAsync. Its contents are made
/// at the end of a frame: the frame of the request, or, while activation is held back, the
/// first frame that ends with `allowSceneActivation` set. Until then the progress stands at 0.9.
class SceneLoad {
 public:
  /// Whether the scene may be made as soon as it is ready; clear it to hold the load at 0.9.
  bool allowSceneActivation = true;
  /// Whether an additive load becomes the active scene when made, so that objects made from
  /// then on belong to it (a single load always does).
  bool bMakeActive = false;
  /// 0 when requested, 0.9 once ready and waiting for activation, 1 when made.
  float Progress() const { return progress_; }
  /// True once the scene has been made.
  bool IsDone() const { return done_; }
  const std::string& SceneName() const { return name_; }
  LoadSceneMode Mode() const { return mode_; }

 private:
  friend class World;
  std::string name_;
  LoadSceneMode mode_ = LoadSceneMode::Single;
  float progress_ = 0;
  bool done_ = false;
};

/// Settings of a world.
struct WorldSettings {
  float fixedFrameTime = 1.0f / 60.0f;  // frame time headless (or when no clock is given)
  float physicsStep = 0.02f;            // fixed physics step
  float maxFrameTime = 0.1f;            // a measured frame time is clamped to this
  int maxPhysicsSteps = 10;             // = 10  // physics steps one frame may run to catch up; the rest is dropped
  std::uint64_t seed = 1;               // the run's random generator
};

/// The scene, the frame loop and the engine systems. Main thread only, except Post().
class World {
 public:
  explicit World(WorldSettings settings = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // Objects.
  /// Makes an active object in the current scene (or under `parent`).
  Object* CreateObject(std::string name, Object* parent = nullptr);
  /// Builds a fresh object tree from a template; active instances have had their creation and
  /// enable hooks before this returns.
  Object* Instantiate(const Template& tmpl, Object* parent = nullptr);
  /// Same, placed at a world position and rotation.
  Object* Instantiate(const Template& tmpl, Vec3 position, Quat rotation, Object* parent = nullptr);
  /// Queues an object (with its children) for destruction at the end of the frame.
  void Destroy(Object* object);
  /// Queues a single component for destruction at the end of the frame.
  void Destroy(Component* component);
  /// Keeps a root object (and its tree) alive across scene loads.
  void KeepAlive(Object* object);
  /// The first object with this name that is active in the hierarchy, in creation order.
  Object* Find(std::string_view name) const;
  /// Every active object with this tag, in creation order.
  std::vector<Object*> FindWithTag(std::string_view tag) const;
  /// The first component of type T on an active object, in creation order.
  template <class T>
  T* FindFirstActive() const;
  /// Every component of type T on active objects, in creation order.
  template <class T>
  std::vector<T*> FindAllActive() const;
  /// Number of live objects.
  std::size_t ObjectCount() const { return objects_.size(); }
  /// Objects made in this world so far (a benchmark tells the frames that make some by it).
  std::uint64_t ObjectsMade() const { return iObjectsMade; }

  /// Starts a batch: components added until the matching EndBatch get their creation and
  /// enable hooks only then, so builders can set fields first. Batches nest.
  void BeginBatch();
  void EndBatch();

  // Scenes.
  /// Registers a scene by name.
  void RegisterScene(std::string name, SceneBuilder builder);
  /// True when a scene of that name is registered.
  bool HasScene(std::string_view name) const;
  /// Loads a scene in single mode at the end of the current frame: everything not kept alive is
  /// destroyed, then the scene is built. Returns false for an unknown name.
  bool LoadScene(std::string_view name);
  /// Loads a scene at once (between frames; used at start-up and by tests).
  bool LoadSceneNow(std::string_view name);
  /// Loads a scene in the background (see SceneLoad); loads requested in one frame are made in
  /// request order. Null, with an error log line, for an unknown name.
  std::shared_ptr<SceneLoad> LoadSceneAsync(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
  /// Destroys, at the end of the frame, every root object of the scene `sceneId` that is not
  /// kept alive across loads (an additive scene's, or a single one's beside an added one).
  void UnloadScene(int sceneId);
  /// Name of the scene loaded last (empty before the first).
  const std::string& ActiveSceneName() const { return activeSceneName_; }
  /// Identifier of the current scene; objects made now belong to it.
  int ActiveSceneId() const { return activeSceneId_; }

  // The frame loop.
  /// Runs one frame with the fixed frame time.
  void Step() { Step(settings_.fixedFrameTime); }
  /// Runs one frame of `dt` seconds, in the engine's frame order (a `dt` that is not a positive
  /// finite number runs the fixed frame time). Physics catches up with game time by at most
  /// `maxPhysicsSteps` steps a frame; a frame longer than that leaves physics behind for good
  /// rather than making every later frame longer.
  void Step(float dt);
  /// Runs `frames` fixed frames.
  void Run(int frames);
  /// Starts game time again from 0 with the next frame, between frames: the physics steps start
  /// afresh, and routines waiting for a time, repeating timers and the systems' own game times
  /// move with the clock, so that what waits keeps its remaining wait. Frame numbers go on.
  void RestartClock();
  /// Restarts the clock (see RestartClock) just before the scene `name` is next made by a
  /// background load, so that its creation hooks run at time 0 as at a launch into it.
  void RestartClockWhenMade(std::string name) { clockRestartScene_ = std::move(name); }
  /// Asks the application to quit: quit hooks run at once, the loop stops after this frame.
  void Quit();
  bool QuitRequested() const { return quitRequested_; }
  /// True while something draws this world's frames (its render system). Headless nothing is
  /// drawn, and work that only feeds the picture may leave itself out.
  bool Drawn() const { return bDrawn; }
  /// Called by the render system when it starts and stops drawing this world.
  void SetDrawn(bool drawn) { bDrawn = drawn; }
  /// Queues work for the main thread; safe from any thread. Runs at the start of the next frame.
  void Post(std::function<void()> work);

  // Time.
  /// Frame time of the current frame in seconds.
  float DeltaTime() const { return deltaTime_; }
  /// Game time at the start of the current frame.
  double Time() const { return time_; }
  /// Number of the current frame (the first frame is 1; 0 before any frame).
  std::int64_t FrameCount() const { return frame_; }
  const WorldSettings& Settings() const { return settings_; }
  void SetFixedFrameTime(float dt) { settings_.fixedFrameTime = dt; }

  /// The run's random generator.
  Random& Rng() { return random_; }
  /// Input latched for this frame.
  Input& GetInput() { return input_; }
  /// The routine scheduler.
  RoutineScheduler& Routines() { return routines_; }
  /// The repeating timers.
  TimerQueue& Timers() { return timers_; }

  // Systems.
  template <class T, class... Args>
  T& AddSystem(Args&&... args);
  template <class T>
  T* GetSystem() const;
  /// The system of type T, added with `args` when the world has none yet.
  template <class T, class... Args>
  T& SystemOf(Args&&... args);
  /// Hook called with every frame's input before it is latched (scripts, window events).
  void SetInputFeeder(std::function<void(std::int64_t frame, Input&)> feeder) { inputFeeder_ = std::move(feeder); }

  /// The most recently made world that still exists (the application's), or null.
  static World* Current();
  /// A number unique to this world within the process (worlds made later have larger ones).
  std::uint64_t Id() const { return id_; }

  /// Moves an object to a scene layer by name ("Default", "UI", ...); -1 for an unknown name.
  static int NameToLayer(std::string_view name);
  /// Defines a layer name (0 to 31).
  static void DefineLayer(int layer, std::string name);
  /// The name of a layer, empty when unnamed.
  static std::string LayerToName(int layer);

 private:
  friend class Object;
  friend class Component;

  /// The components a step pass visits: those live, or made or switched off since the last
  /// pass, without those known to have no step of their own; in creation order.
  struct StepList {
    std::vector<Component*> entries;
    std::size_t cursor = 0;  // the entry being run while `running`
    bool running = false;
  };

  // Lifecycle bookkeeping.
  void Register(Component* component);
  void Refresh(Component& component);
  /// Disables a live component: stops its routines, then fires its disable hook.
  void Deactivate(Component& component);
  /// Ends a component: stops its routines and timers, fires its destroy hook when it was
  /// created, and invalidates its handles.
  void Finish(Component& component);
  void RefreshTree(Object& root);
  void FlushDestroyed();
  void DestroyNow(Object& object);
  void RunFirstFrames();
  void RunSteps();
  void RunLateSteps();
  /// One step pass over `list`: `Step` on each started live entry, then the entries found
  /// switched off or `Stepless` leave the list, their `Listed` flag cleared.
  template <void (Component::*Step)(), bool Component::*Stepless, bool Component::*Listed>
  void RunStepList(StepList& list);
  /// Lists a component that became live for the step passes it takes part in.
  void ListForSteps(Component& component);
  static void InsertInOrder(StepList& list, Component& component);
  void DoLoadScene(const std::string& name);
  int DoAddScene(const std::string& name);
  void AdvanceSceneLoads();
  void DrainPosted();
  /// Calls `fn` on every system; systems added meanwhile join in this pass (index loop).
  template <class Fn>
  void ForEachSystem(Fn fn) {
    for (std::size_t i = 0; i < systems_.size(); ++i) fn(*systems_[i]);
  }

  WorldSettings settings_;
  Random random_;
  Input input_;
  RoutineScheduler routines_;
  TimerQueue timers_;
  std::vector<std::unique_ptr<System>> systems_;
  // GetSystem's answers by requested type; static_cast back from void is exact for that type.
  mutable std::vector<std::pair<const std::type_info*, void*>> foundSystems_;
  std::vector<std::unique_ptr<Object>> objects_;  // creation order
  std::uint64_t iObjectsMade = 0;
  std::vector<Component*> components_;            // creation order
  StepList steps_;
  StepList lateSteps_;
  std::vector<Component*> starting_;              // live before their first frame: a heap by sequence
  std::vector<Component*> startLater_;            // reached too late in this frame's first-frame pass
  std::uint64_t nextSequence_ = 1;
  std::deque<std::vector<Ref<Component>>> refreshLists_;  // RefreshTree's, one per nesting depth
  std::size_t refreshDepth_ = 0;
  std::vector<Component*> pendingCreate_;         // added during a batch
  std::vector<Ref<Object>> destroyQueue_;
  std::vector<Ref<Component>> componentDestroyQueue_;
  std::map<std::string, SceneBuilder, std::less<>> scenes_;
  std::string activeSceneName_;
  std::string pendingScene_;
  std::string clockRestartScene_;  // RestartClockWhenMade
  std::vector<std::shared_ptr<SceneLoad>> sceneLoads_;  // in request order
  std::function<void(std::int64_t, Input&)> inputFeeder_;
  std::mutex postedMutex_;
  std::vector<std::function<void()>> posted_;
  int batchDepth_ = 0;
  int activeSceneId_ = 1;
  int nextSceneId_ = 2;
  float deltaTime_ = 0;
  double time_ = 0;
  double physicsTime_ = 0;
  std::int64_t frame_ = 0;
  std::uint64_t id_ = 0;
  World* previous_ = nullptr;  // the world that was current before this one
  bool quitRequested_ = false;
  bool bDrawn = false;
  bool componentsDirty_ = false;
  bool shuttingDown_ = false;
};

template <class T>
T* World::FindFirstActive() const {
  for (Component* c : components_) {
    if (c->destroying_ || !c->GetObject().ActiveInHierarchy()) continue;
    if (auto* t = dynamic_cast<T*>(c)) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> World::FindAllActive() const {
  std::vector<T*> out;
  for (Component* c : components_) {
    if (c->destroying_ || !c->GetObject().ActiveInHierarchy()) continue;
    if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
  }
  return out;
}

template <class T, class... Args>
T& World::AddSystem(Args&&... args) {
  auto system = std::make_unique<T>(std::forward<Args>(args)...);
  T& ref = *system;
  systems_.push_back(std::move(system));
  return ref;
}

template <class T>
T* World::GetSystem() const {
  // Systems are never removed before the world goes, so a system once found stays the answer.
  for (const auto& [type, system] : foundSystems_) {
    if (type == &typeid(T)) return static_cast<T*>(system);
  }
  for (const auto& s : systems_) {
    if (auto* t = dynamic_cast<T*>(s.get())) {
      foundSystems_.emplace_back(&typeid(T), t);
      return t;
    }
  }
  return nullptr;
}

template <class T, class... Args>
T& World::SystemOf(Args&&... args) {
  if (T* existing = GetSystem<T>()) return *existing;
  return AddSystem<T>(std::forward<Args>(args)...);
}

}  // namespace eng
