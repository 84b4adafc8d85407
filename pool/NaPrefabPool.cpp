#include "pool/NaPrefabPool.h"

#include <algorithm>

#include "engine/scene/World.h"
#include "pool/NaSpawnPool.h"

namespace Tallwick::PoolManager {
namespace {

const NaInstanceRing kNoInactive;
const NaInstanceList kNoActive;

// Anything queued for destruction is gone by the end of the frame: never hand it out.
bool IsGone(const eng::Ref<eng::Object>& ref) {
  const eng::Object* o = ref.Get();
  return !o || o->IsDestroying();
}

}  // namespace

NaPrefabPool::NaPrefabPool(const eng::Template* prefab) {
  if (!prefab) return;
  _prefab = *prefab;
  _prefabName = prefab->name;
}

int NaPrefabPool::TotalCount() const {
  return static_cast<int>(DespawnedPool().size() + SpawnedPool().size());
}

const NaInstanceRing& NaPrefabPool::DespawnedPool() const {
  return despawnedPool ? *despawnedPool : kNoInactive;
}

const NaInstanceList& NaPrefabPool::SpawnedPool() const {
  return spawnedPool ? *spawnedPool : kNoActive;
}

void NaPrefabPool::Attach(NaSpawnPool& owner) {
  spawnPool = &owner;
  despawnedPool.emplace();
  spawnedPool.emplace();
}

eng::Object* NaPrefabPool::SpawnNew() {
  NaSpawnPool* owner = spawnPool.Get();
  if (!owner || !_prefab || !despawnedPool) return nullptr;
  eng::Object* instance = owner->GetWorld().Instantiate(*_prefab, &owner->GetObject());
  despawnedPool->push_back(instance);
  owner->NoteInstance(*instance, *this);
  return instance;
}

void NaPrefabPool::PreloadPrefabs(int count) {
  for (int i = 0; i < count; ++i) {
    eng::Object* instance = SpawnNew();
    if (!instance) return;
    instance->SetActive(false);
  }
}

eng::Object* NaPrefabPool::Spawn(bool& isFIFO) {
  isFIFO = false;
  if (!despawnedPool || !spawnedPool) return nullptr;
  eng::Ref<eng::Object> taken;
  if (!despawnedPool->empty()) {
    taken = despawnedPool->front();
    despawnedPool->pop_front();
  } else if (limitInstances && static_cast<int>(spawnedPool->size()) >= limitAmount) {
    if (!limitFIFO || spawnedPool->empty()) return nullptr;
    isFIFO = true;
    taken = spawnedPool->front();
    spawnedPool->pop_front();
  } else {
    eng::Object* made = SpawnNew();
    if (!made) return nullptr;
    taken = made;
    despawnedPool->pop_back();
  }
  // A destroyed instance is dropped, and no other one is tried in its place.
  if (IsGone(taken)) {
    Forget(taken);
    return nullptr;
  }
  eng::Object* instance = taken.Get();
  instance->SetActive(true);
  // The activation hooks may have destroyed it or despawned something; look it up again.
  if (IsGone(taken)) {
    Forget(taken);
    return nullptr;
  }
  spawnedPool->push_back(instance);
  return instance;
}

bool NaPrefabPool::Despawn(eng::Object* go) {
  if (!go || !spawnedPool || !despawnedPool) return false;
  if (!spawnedPool->erase(*go)) return false;
  // Local position, rotation and scale are kept under the pool's object, not the world pose.
  if (NaSpawnPool* owner = spawnPool.Get(); owner && go->Parent() != &owner->GetObject()) {
    go->SetParent(&owner->GetObject(), false);
  }
  eng::Ref<eng::Object> keep = go;
  go->SetActive(false);
  despawnedPool->push_back(keep);
  return true;
}

void NaPrefabPool::Forget(const eng::Ref<eng::Object>& ref) {
  const eng::Object* o = ref.Get();
  NaSpawnPool* owner = spawnPool.Get();
  if (o && owner) owner->ForgetInstance(*o);
}

void NaPrefabPool::DestroyDespawnPrefabs(int count) {
  if (!despawnedPool || count < 1) return;
  const std::size_t n = std::min(static_cast<std::size_t>(count), despawnedPool->size());
  for (std::size_t i = 0; i < n; ++i) {
    const eng::Ref<eng::Object> doomed = despawnedPool->front();
    despawnedPool->pop_front();
    Forget(doomed);
    if (eng::Object* o = doomed.Get()) o->GetWorld().Destroy(o);
  }
}

void NaPrefabPool::DestroyPrefabsAll() {
  // Each list is moved out first: a destroy hook that reaches back into the pool finds it empty.
  auto destroyAll = [this](const auto& doomed) {
    for (const eng::Ref<eng::Object>& ref : doomed) {
      Forget(ref);
      if (eng::Object* o = ref.Get()) o->GetWorld().Destroy(o);
    }
  };
  if (despawnedPool) destroyAll(NaInstanceRing(std::move(*despawnedPool)));
  if (spawnedPool) destroyAll(NaInstanceList(std::move(*spawnedPool)));
}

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
    const int n = std::min(perFrame, remaining);
    pool->PreloadPrefabs(n);
    remaining -= n;
    co_await eng::NextFrame();
  }
}

eng::Routine NaPrefabPool::CullRoutine(std::shared_ptr<NaPrefabPool> pool) {
  pool->cullingInstances = true;
  while (pool->TotalCount() > pool->cullAbove) {
    co_await eng::Seconds(pool->cullDelay);
    pool->DestroyDespawnPrefabs(std::min(pool->cullMaxPerPass, pool->TotalCount() - pool->cullAbove));
  }
  pool->cullingInstances = false;
}

}  // namespace Tallwick::PoolManager
