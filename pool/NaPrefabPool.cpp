/*
 * Makes one template's instances, hands them out and destroys them, with table entries standing
 * for the instances. Attach must come first, since MakeEntry makes nothing without an owner and
 * its lists. MakeEntry notes a new instance with the owning spawn pool, and Drop and
 * DestroyPrefabsAll withdraw that note while the instance still lives. The preload and cull
 * routines spread the same work over time.
 */
#include "pool/NaPrefabPool.h"

#include <algorithm>

#include "engine/scene/World.h"
#include "pool/NaSpawnPool.h"

namespace Tallwick::PoolManager {
namespace {

using Place = NaInstanceTable::Place;
constexpr std::uint32_t kNone = NaInstanceTable::kNone;

// Shared empty lists for pools not yet attached; the table is declared first because it must
// outlive its views.
const NaInstanceTable kNoInstances;
const NaInstanceList kNoInactive(kNoInstances, Place::Inactive);
const NaInstanceList kNoActive(kNoInstances, Place::Active);

}  // namespace

NaPrefabPool::NaPrefabPool(const eng::Template* prefab) {
  if (!prefab) return;
  _prefab = *prefab;
  _prefabName = prefab->name;
}

int NaPrefabPool::TotalCount() const {
  return static_cast<int>(_instances.Size(Place::Inactive) + _instances.Size(Place::Active));
}

const NaInstanceList& NaPrefabPool::DespawnedPool() const {
  return despawnedPool ? *despawnedPool : kNoInactive;
}

const NaInstanceList& NaPrefabPool::SpawnedPool() const {
  return spawnedPool ? *spawnedPool : kNoActive;
}

void NaPrefabPool::Attach(NaSpawnPool& owner) {
  spawnPool = &owner;
  _owner = &owner;
  _home = &owner.GetObject();
  _instances.Clear();
  despawnedPool.emplace(_instances, Place::Inactive);
  spawnedPool.emplace(_instances, Place::Active);
}

eng::Object* NaPrefabPool::OwnerObject() const {
  NaSpawnPool* owner = spawnPool.Get();
  return owner ? &owner->GetObject() : nullptr;
}

std::uint32_t NaPrefabPool::MakeEntry() {
  NaSpawnPool* owner = spawnPool.Get();
  if (!owner || !_prefab || !despawnedPool) return kNone;
  eng::Object* instance = owner->GetWorld().Instantiate(*_prefab, &owner->GetObject());
  const std::uint32_t entry = _instances.Add(*instance);
  // The instance is still active here: PreloadPrefabs deactivates it afterwards, while
  // SpawnWithoutInactive unlinks it at once to hand it out.
  _instances.Append(entry, Place::Inactive);
  owner->NoteInstance(*instance, *this, entry);
  return entry;
}

eng::Object* NaPrefabPool::SpawnNew() {
  const std::uint32_t entry = MakeEntry();
  return entry == kNone ? nullptr : _instances.Get(entry);
}

void NaPrefabPool::PreloadPrefabs(int count) {
  for (int i = 0; i < count; ++i) {
    eng::Object* instance = SpawnNew();
    if (!instance) return;
    instance->SetActive(false);
  }
}

eng::Object* NaPrefabPool::SpawnWithoutInactive(bool& isFIFO) {
  const std::size_t active = _instances.Size(Place::Active);
  // With limitAmount 5 and five active, the spawn is refused, or takes over the oldest with
  // limitFIFO. A limit of 0 with none active is refused either way, as there is nothing to take
  // over.
  if (limitInstances && static_cast<int>(active) >= limitAmount) {
    if (!limitFIFO || active == 0) return nullptr;
    isFIFO = true;
    return HandOut(_instances.PopFront(Place::Active));
  }
  // Made, appended to the inactive list and taken off it again.
  const std::uint32_t entry = MakeEntry();
  if (entry == kNone) return nullptr;
  _instances.Unlink(entry);
  return HandOut(entry);
}

eng::Object* NaPrefabPool::Drop(std::uint32_t entry) {
  // Copied because Remove resets the entry's reference, which Forget still needs.
  const eng::Ref<eng::Object> ref = _instances.At(entry).ref;
  _instances.Remove(entry);
  Forget(ref);
  return nullptr;
}

void NaPrefabPool::Forget(const eng::Ref<eng::Object>& ref) {
  const eng::Object* o = ref.Get();
  NaSpawnPool* owner = spawnPool.Get();
  if (o && owner) owner->ForgetInstance(*o);
}

void NaPrefabPool::DestroyDespawnPrefabs(int count) {
  for (int i = 0; i < count && _instances.Size(Place::Inactive) > 0; ++i) {
    const std::uint32_t entry = _instances.Front(Place::Inactive);
    // The entry goes before the instance, so a destroy hook no longer finds it in the pool. An
    // instance already gone uses up one of `count` too.
    const eng::Ref<eng::Object> doomed = _instances.At(entry).ref;
    Drop(entry);
    if (eng::Object* o = doomed.Get()) o->GetWorld().Destroy(o);
  }
}

void NaPrefabPool::DestroyPrefabsAll() {
  // Each list is taken off the table first: a destroy hook that reaches back into the pool
  // finds it empty.
  for (const Place place : {Place::Inactive, Place::Active}) {
    for (const eng::Ref<eng::Object>& ref : _instances.TakeAll(place)) {
      Forget(ref);
      if (eng::Object* o = ref.Get()) o->GetWorld().Destroy(o);
    }
  }
}

// Taking the shared pointer by value keeps the pool alive while the routine waits.
eng::Routine NaPrefabPool::PreloadRoutine(std::shared_ptr<NaPrefabPool> pool) {
  if (pool->preloadAmount < 1) co_return;
  if (!pool->preloadTime) {
    pool->PreloadPrefabs(pool->preloadAmount);
    co_return;
  }
  co_await eng::Seconds(pool->preloadDelay);
  if (pool->preloadFrames < 1) {
    pool->PreloadPrefabs(pool->preloadAmount);
    co_return;
  }
  // The quotient is rounded down and the loop runs exactly preloadFrames times, so a remainder
  // is never made (10 over 3 frames makes 9); pools in scenes are tuned with that in mind.
  const int perFrame = std::max(1, pool->preloadAmount / pool->preloadFrames);
  int remaining = pool->preloadAmount;
  for (int frame = 0; frame < pool->preloadFrames; ++frame) {
    // With 2 instances over 5 frames, perFrame is 1 and the last three frames make none.
    const int n = std::min(perFrame, remaining);
    pool->PreloadPrefabs(n);
    remaining -= n;
    co_await eng::NextFrame();
  }
}

eng::Routine NaPrefabPool::CullRoutine(std::shared_ptr<NaPrefabPool> pool) {
  pool->cullingInstances = true;
  // Active instances count towards the total but are not destroyed here, so the loop can wait
  // through several passes until enough are taken back.
  while (pool->TotalCount() > pool->cullAbove) {
    co_await eng::Seconds(pool->cullDelay);
    // With 12 in total, cullAbove 10 and cullMaxPerPass 5, this pass destroys up to 2. If the
    // total fell below cullAbove during the wait, the count is negative and nothing is destroyed.
    pool->DestroyDespawnPrefabs(std::min(pool->cullMaxPerPass, pool->TotalCount() - pool->cullAbove));
  }
  pool->cullingInstances = false;
}

}  // namespace Tallwick::PoolManager
