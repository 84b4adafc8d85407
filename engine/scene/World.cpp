// [SECTION] index (each section starts at the name on the right):
//   layer names, walks over a tree                       LayerNames
//   construction, layers                                 World::World
//   objects: create, instantiate, batches                World::CreateObject
//   component lifecycle: register, refresh, finish       World::Register
//   destruction, keeping alive, look-ups                 World::Destroy
//   scene loads, single and additive                     World::LoadScene
//   posted work, first frames, step lists                World::Post
//   the frame: step, run, clock, quit                    World::Step

#include "engine/scene/World.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/Log.h"

namespace eng {
namespace {

constexpr double kTimeEpsilon = 1e-6;
// Hooks that destroy objects from destroy hooks can cascade; this many rounds is a runaway.
constexpr int kMaxDestroyRounds = 1000;

// Orders the heap of components waiting for their first frame: the earliest made on top.
bool MadeLater(const Component* a, const Component* b) { return a->Sequence() > b->Sequence(); }

std::array<std::string, 32>& LayerNames() {
  static std::array<std::string, 32> names = [] {
    std::array<std::string, 32> n{};
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    return n;
  }();
  return names;
}

void CollectTree(Object& root, std::vector<Object*>& out) {
  out.push_back(&root);
  for (Object* child : root.Children()) CollectTree(*child, out);
}

// The components of a tree, an object's before its children's, leaving out those whose hooks
// wait for the end of a batch.
void CollectLiveComponents(const Object& object, std::vector<Ref<Component>>& out) {
  for (const auto& c : object.Components()) {
    if (!c->IsPending()) out.emplace_back(c.get());
  }
  for (const Object* child : object.Children()) CollectLiveComponents(*child, out);
}

}  // namespace

static World* g_currentWorld = nullptr;
static std::uint64_t g_nextWorldId = 1;

World* World::Current() { return g_currentWorld; }

World::World(WorldSettings settings) : settings_(settings), random_(settings.seed) {
  id_ = g_nextWorldId++;
  previous_ = g_currentWorld;
  g_currentWorld = this;
}

World::~World() {
  shuttingDown_ = true;
  ForEachSystem([](System& s) { s.OnShutdown(); });
  // Tear everything down with its hooks, as a scene unload would.
  for (auto& o : objects_) {
    if (!o->parent_) destroyQueue_.push_back(o.get());
  }
  FlushDestroyed();
  objects_.clear();
  systems_.clear();
  if (g_currentWorld == this) g_currentWorld = previous_;
}

int World::NameToLayer(std::string_view name) {
  auto& names = LayerNames();
  for (int i = 0; i < 32; ++i) {
    if (!names[static_cast<std::size_t>(i)].empty() && names[static_cast<std::size_t>(i)] == name) return i;
  }
  return -1;
}

void World::DefineLayer(int layer, std::string name) {
  if (layer < 0 || layer > 31) return;
  LayerNames()[static_cast<std::size_t>(layer)] = std::move(name);
}

std::string World::LayerToName(int layer) {
  if (layer < 0 || layer > 31) return {};
  return LayerNames()[static_cast<std::size_t>(layer)];
}

Object* World::CreateObject(std::string name, Object* parent) {
  auto object = std::make_unique<Object>(*this, std::move(name));
  Object* raw = object.get();
  raw->sceneId_ = activeSceneId_;
  objects_.push_back(std::move(object));
  if (parent) {
    raw->parent_ = parent;
    parent->children_.push_back(raw);
  }
  raw->Touch();
  return raw;
}

Object* World::Instantiate(const Template& tmpl, Object* parent) {
  BeginBatch();
  Object* root = CreateObject(tmpl.name, parent);
  root->localPosition_ = tmpl.position;
  root->localRotation_ = tmpl.rotation;
  root->localScale_ = tmpl.scale;
  root->Touch();
  root->activeSelf_ = tmpl.active;
  if (tmpl.build) tmpl.build(*root);
  EndBatch();
  return root;
}

Object* World::Instantiate(const Template& tmpl, Vec3 position, Quat rotation, Object* parent) {
  BeginBatch();
  Object* root = Instantiate(tmpl, parent);
  root->SetPosition(position);
  root->SetRotation(rotation);
  EndBatch();
  return root;
}

void World::BeginBatch() { ++batchDepth_; }

void World::EndBatch() {
  if (batchDepth_ == 0) return;
  if (--batchDepth_ > 0) return;
  // Hooks may add components (outside any batch now, so they run at once) or start batches.
  std::vector<Ref<Component>> pending;
  pending.reserve(pendingCreate_.size());
  for (Component* c : pendingCreate_) {
    c->pending_ = false;
    pending.emplace_back(c);
  }
  pendingCreate_.clear();
  for (auto& ref : pending) {
    if (Component* c = ref.Get()) Refresh(*c);
  }
}

void World::Register(Component* component) {
  component->sequence_ = nextSequence_++;
  components_.push_back(component);
  // The latest made: in order at the end.
  steps_.entries.push_back(component);
  lateSteps_.entries.push_back(component);
  component->inSteps_ = component->inLateSteps_ = true;
  if (batchDepth_ > 0) {
    component->pending_ = true;
    pendingCreate_.push_back(component);
    return;
  }
  Refresh(*component);
}

void World::Refresh(Component& c) {
  Object& o = c.GetObject();
  if (!o.ActiveInHierarchy()) {
    Deactivate(c);
    return;
  }
  if (!c.created_) {
    c.created_ = true;
    c.OnCreate();
  }
  // The creation hook may have changed the flags.
  const bool shouldLive = c.enabled_ && o.ActiveInHierarchy() && !shuttingDown_;
  if (shouldLive && !c.live_) {
    c.live_ = true;
    ListForSteps(c);
    if (!c.started_ && !c.queuedStart_) {
      c.queuedStart_ = true;
      starting_.push_back(&c);
      std::push_heap(starting_.begin(), starting_.end(), MadeLater);
    }
    c.OnEnable();
  } else if (!shouldLive) {
    Deactivate(c);
  }
}

void World::RefreshTree(Object& root) {
  // The hooks may switch other trees on and off: each depth of that nesting has a list of its
  // own, kept from call to call so that switching an object costs no allocation.
  if (refreshDepth_ == refreshLists_.size()) refreshLists_.emplace_back();
  std::vector<Ref<Component>>& comps = refreshLists_[refreshDepth_];
  ++refreshDepth_;
  comps.clear();
  CollectLiveComponents(root, comps);
  for (const Ref<Component>& ref : comps) {
    if (Component* c = ref.Get()) Refresh(*c);
  }
  comps.clear();
  --refreshDepth_;
}

void World::Deactivate(Component& c) {
  if (!c.live_) return;
  c.live_ = false;
  routines_.StopOwner(&c);
  c.OnDisable();
}

void World::Finish(Component& c) {
  // Stopped here too: a disable hook, or a component that was never live, may own routines.
  routines_.StopOwner(&c);
  timers_.CancelAll(&c);
  if (c.created_) c.OnDestroy();
  c.Invalidate();
}

void World::Destroy(Object* object) {
  if (!object || object->destroying_) return;
  object->destroying_ = true;
  destroyQueue_.emplace_back(object);
}

void World::Destroy(Component* component) {
  if (!component || component->destroying_) return;
  component->destroying_ = true;
  componentDestroyQueue_.emplace_back(component);
}

void World::KeepAlive(Object* object) {
  if (!object) return;
  Object* root = object->Root();
  if (root != object) Log::Warning("KeepAlive on a child object keeps its whole tree: " + root->Name());
  root->persistent_ = true;
  root->sceneId_ = 0;
}

Object* World::Find(std::string_view name) const {
  for (const auto& o : objects_) {
    if (!o->destroying_ && o->name_ == name && o->ActiveInHierarchy()) return o.get();
  }
  return nullptr;
}

std::vector<Object*> World::FindWithTag(std::string_view tag) const {
  std::vector<Object*> out;
  for (const auto& o : objects_) {
    if (!o->destroying_ && o->tag_ == tag && o->ActiveInHierarchy()) out.push_back(o.get());
  }
  return out;
}

void World::DestroyNow(Object& root) {
  std::vector<Object*> tree;
  CollectTree(root, tree);
  for (Object* o : tree) o->destroying_ = true;
  std::vector<Component*> comps;
  for (Object* o : tree) {
    for (auto& c : o->components_) comps.push_back(c.get());
  }
  // Every component of the tree is disabled before any is destroyed.
  for (Component* c : comps) {
    c->destroying_ = true;
    Deactivate(*c);
  }
  for (Component* c : comps) Finish(*c);
  for (Object* o : tree) o->Invalidate();
  if (root.parent_) std::erase(root.parent_->children_, &root);
  root.parent_ = nullptr;
  componentsDirty_ = true;
}

void World::FlushDestroyed() {
  for (int round = 0; !destroyQueue_.empty() || !componentDestroyQueue_.empty(); ++round) {
    if (round == kMaxDestroyRounds) {
      Log::Error("deferred destruction stopped: destroy hooks keep destroying objects");
      destroyQueue_.clear();
      componentDestroyQueue_.clear();
      break;
    }
    std::vector<Ref<Component>> comps;
    comps.swap(componentDestroyQueue_);
    for (auto& ref : comps) {
      Component* c = ref.Get();
      if (!c) continue;
      Deactivate(*c);
      Finish(*c);
      componentsDirty_ = true;
    }
    std::vector<Ref<Object>> objs;
    objs.swap(destroyQueue_);
    for (auto& ref : objs) {
      if (Object* o = ref.Get()) DestroyNow(*o);
    }
  }
  if (componentsDirty_) {
    // Invalidated entries are exactly the destroyed ones: drop them, then free them.
    const auto gone = [](Component* c) { return !c->Alive(); };
    std::erase_if(components_, gone);
    std::erase_if(steps_.entries, gone);
    std::erase_if(lateSteps_.entries, gone);
    std::erase_if(startLater_, gone);
    if (std::erase_if(starting_, gone) > 0) std::make_heap(starting_.begin(), starting_.end(), MadeLater);
    std::erase_if(pendingCreate_, gone);
    for (auto& o : objects_) {
      if (std::erase_if(o->components_, [](const std::unique_ptr<Component>& c) { return !c->Alive(); }) > 0) {
        o->ComponentsChanged();
      }
    }
    std::erase_if(objects_, [](const std::unique_ptr<Object>& o) { return !o->Alive(); });
    componentsDirty_ = false;
  }
}

void World::RegisterScene(std::string name, SceneBuilder builder) { scenes_[std::move(name)] = std::move(builder); }

bool World::HasScene(std::string_view name) const { return scenes_.find(name) != scenes_.end(); }

bool World::LoadScene(std::string_view name) {
  if (!HasScene(name)) {
    Log::Error("unknown scene: " + std::string(name));
    return false;
  }
  pendingScene_ = std::string(name);
  return true;
}

bool World::LoadSceneNow(std::string_view name) {
  if (!HasScene(name)) {
    Log::Error("unknown scene: " + std::string(name));
    return false;
  }
  DoLoadScene(std::string(name));
  return true;
}

void World::DoLoadScene(const std::string& name) {
  for (auto& o : objects_) {
    if (!o->parent_ && !o->persistent_) Destroy(o.get());
  }
  FlushDestroyed();
  activeSceneId_ = nextSceneId_++;
  activeSceneName_ = name;
  // Copy: the builder may register scenes.
  SceneBuilder builder = scenes_.find(name)->second;
  BeginBatch();
  builder(*this);
  EndBatch();
}

std::shared_ptr<SceneLoad> World::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
  if (!HasScene(name)) {
    Log::Error("unknown scene: " + std::string(name));
    return nullptr;
  }
  auto load = std::make_shared<SceneLoad>();
  load->name_ = std::string(name);
  load->mode_ = mode;
  sceneLoads_.push_back(load);
  return load;
}

int World::DoAddScene(const std::string& name) {
  // The added scene's objects belong to it; the active scene stays the one loaded last in
  // single mode, and objects made later belong to that one.
  const int active = activeSceneId_;
  activeSceneId_ = nextSceneId_++;
  SceneBuilder builder = scenes_.find(name)->second;
  BeginBatch();
  builder(*this);
  EndBatch();
  const int added = activeSceneId_;
  activeSceneId_ = active;
  return added;
}

void World::UnloadScene(int sceneId) {
  for (auto& o : objects_) {
    if (!o->parent_ && !o->persistent_ && o->sceneId_ == sceneId) Destroy(o.get());
  }
}

void World::AdvanceSceneLoads() {
  // A load made here may request others (a scene's builder, a creation hook): those wait for
  // the next frame's end.
  std::vector<std::shared_ptr<SceneLoad>> loads;
  loads.swap(sceneLoads_);
  for (std::size_t i = 0; i < loads.size(); ++i) {
    SceneLoad& load = *loads[i];
    if (!load.allowSceneActivation) {
      load.progress_ = 0.9f;
      sceneLoads_.push_back(loads[i]);
      continue;
    }
    if (!clockRestartScene_.empty() && load.name_ == clockRestartScene_) {
      clockRestartScene_.clear();
      RestartClock();
    }
    if (load.mode_ == LoadSceneMode::Single) {
      DoLoadScene(load.name_);
    } else {
      const int added = DoAddScene(load.name_);
      if (load.bMakeActive) {
        activeSceneId_ = added;
        activeSceneName_ = load.name_;
      }
    }
    load.progress_ = 1;
    load.done_ = true;
  }
}

void World::Post(std::function<void()> work) {
  std::lock_guard lock(postedMutex_);
  posted_.push_back(std::move(work));
}

void World::DrainPosted() {
  std::vector<std::function<void()>> work;
  {
    std::lock_guard lock(postedMutex_);
    work.swap(posted_);
  }
  for (auto& w : work) w();
}

void World::RunFirstFrames() {
  // As one walk over the components in creation order would: a component that becomes live
  // during the pass (one added by a first-frame hook, or enabled by one) gets its hook in this
  // pass when it comes later in creation order than the one being run, else next frame.
  // Entries that are no longer live are dropped; enabling them again lists them again.
  std::uint64_t reached = 0;
  while (!starting_.empty()) {
    std::pop_heap(starting_.begin(), starting_.end(), MadeLater);
    Component* c = starting_.back();
    starting_.pop_back();
    if (c->started_ || !c->live_ || c->destroying_) {
      c->queuedStart_ = false;
      continue;
    }
    if (c->sequence_ < reached) {
      startLater_.push_back(c);
      continue;
    }
    c->queuedStart_ = false;
    reached = c->sequence_;
    c->started_ = true;
    c->OnFirstFrame();
  }
  for (Component* c : startLater_) {
    starting_.push_back(c);
    std::push_heap(starting_.begin(), starting_.end(), MadeLater);
  }
  startLater_.clear();
}

void World::InsertInOrder(StepList& list, Component& component) {
  const auto at = std::upper_bound(list.entries.begin(), list.entries.end(), &component,
                                   [](const Component* a, const Component* b) { return a->sequence_ < b->sequence_; });
  const auto index = static_cast<std::size_t>(at - list.entries.begin());
  list.entries.insert(at, &component);
  // A pass keeps its place: one listed before the entry being run waits for the next frame,
  // as it would in a walk over every component in creation order.
  if (list.running && index <= list.cursor) ++list.cursor;
}

void World::ListForSteps(Component& c) {
  if (!c.inSteps_ && !c.stepless_) {
    c.inSteps_ = true;
    InsertInOrder(steps_, c);
  }
  if (!c.inLateSteps_ && !c.lateStepless_) {
    c.inLateSteps_ = true;
    InsertInOrder(lateSteps_, c);
  }
}

template <void (Component::*Step)(), bool Component::*Stepless, bool Component::*Listed>
void World::RunStepList(StepList& list) {
  // Components made during the pass join the list at its end but have not started, so they
  // step from the next frame on. Entries found switched off or without a step of their own
  // leave the list after the pass (a switched-off one comes back when it is enabled again).
  bool prune = false;
  list.running = true;
  for (list.cursor = 0; list.cursor < list.entries.size(); ++list.cursor) {
    Component* c = list.entries[list.cursor];
    if (!c->live_) {
      prune = true;
      continue;
    }
    if (!c->started_) continue;
    (c->*Step)();
    prune = prune || c->*Stepless;
  }
  list.running = false;
  if (!prune) return;
  std::erase_if(list.entries, [](Component* c) {
    const bool leave = !c->live_ || c->*Stepless;
    if (leave) c->*Listed = false;
    return leave;
  });
}

void World::RunSteps() { RunStepList<&Component::OnStep, &Component::stepless_, &Component::inSteps_>(steps_); }

void World::RunLateSteps() {
  RunStepList<&Component::OnLateStep, &Component::lateStepless_, &Component::inLateSteps_>(lateSteps_);
}

void World::Step(float dt) {
  if (!(dt > 0) || !std::isfinite(dt)) dt = settings_.fixedFrameTime;
  ++frame_;
  deltaTime_ = dt;
  time_ += dt;
  routines_.SetClock(time_, frame_);

  DrainPosted();                                          // 1
  if (inputFeeder_) inputFeeder_(frame_, input_);
  input_.BeginFrame();                                    // 2
  const double step = settings_.physicsStep;              // 3
  for (int steps = 0; physicsTime_ + step <= time_ + kTimeEpsilon; ++steps) {
    if (steps == settings_.maxPhysicsSteps) {
      // A frame far too long (a stall, a script's huge dt): the debt is dropped, as engines do,
      // so that one such frame cannot make the next ones ever longer.
      physicsTime_ += std::floor((time_ + kTimeEpsilon - physicsTime_) / step) * step;
      break;
    }
    physicsTime_ += step;
    ForEachSystem([&](System& s) { s.OnFixedStep(static_cast<float>(step)); });
  }
  RunFirstFrames();                                       // 4
  RunSteps();                                             // 5
  timers_.RunDue(time_);                                  // 6
  routines_.RunDue();                                     // 7
  ForEachSystem([dt](System& s) { s.OnAnimate(dt); });    // 8
  RunLateSteps();                                         // 9
  ForEachSystem([dt](System& s) { s.OnLateStep(dt); });
  FlushDestroyed();                                       // 10
  if (!pendingScene_.empty()) {
    std::string name = std::move(pendingScene_);
    pendingScene_.clear();
    DoLoadScene(name);
  }
  if (!sceneLoads_.empty()) AdvanceSceneLoads();
  ForEachSystem([](System& s) { s.OnFrameEnd(); });
  ForEachSystem([](System& s) { s.OnRender(); });          // 11
}

void World::Run(int frames) {
  for (int i = 0; i < frames && !quitRequested_; ++i) Step();
}

void World::RestartClock() {
  const double by = -time_;
  time_ = 0;
  // Physics starts its fixed steps afresh: what it had not yet caught up with (less than a
  // step) is dropped, so that the steps fall on the same frames as in a world made now.
  physicsTime_ = 0;
  routines_.ShiftClock(by);
  timers_.ShiftClock(by);
  ForEachSystem([by](System& s) { s.OnClockShift(by); });
}

void World::Quit() {
  if (quitRequested_) return;
  quitRequested_ = true;
  const std::size_t count = components_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = components_[i];
    if (c->live_) c->OnQuit();
  }
}

}  // namespace eng
