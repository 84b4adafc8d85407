/*
 * Owns a set of template pools, routes spawn requests to them by template name, and keeps a table
 * that leads from an instance back to the template pool that made it. The pools sit in a vector in
 * insertion order and a name index stores positions in it, so both must grow together and
 * positions must stay fixed. The template pools call back to write and clear the instance notes.
 * Creation adds the preset pools; destruction stops the routines, destroys the instances and then
 * gives up the registry entry.
 */
#include "pool/NaSpawnPool.h"

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "pool/NaPoolManager.h"

namespace Tallwick::PoolManager {

int NaSpawnPool::Count() const {
  int total = 0;
  for (const auto& entry : _prefabPools) {
    if (entry.second) total += entry.second->TotalCount();
  }
  return total;
}

bool NaSpawnPool::CreatePrefabPool(std::shared_ptr<NaPrefabPool> prefabPool) {
  if (!prefabPool || !prefabPool->Prefab()) return false;
  const std::string name = prefabPool->Prefab()->name;
  if (name.empty() || _prefabIndex.count(name)) return false;
  prefabPool->Attach(*this);
  // The position is the size before the append, so with two pools present the new one gets 2.
  _prefabIndex.emplace(name, _prefabPools.size());
  _prefabPools.emplace_back(name, prefabPool);
  // Started last, because the preload's first step runs inside this call and NoteInstance drops
  // notes from a pool that is not in the list yet.
  StartRoutine(NaPrefabPool::PreloadRoutine(prefabPool));
  return true;
}

NaPrefabPool* NaSpawnPool::FindPrefabPool(const std::string& prefabName) const {
  auto it = _prefabIndex.find(prefabName);
  return it == _prefabIndex.end() ? nullptr : _prefabPools[it->second].second.get();
}

std::size_t NaSpawnPool::IndexOf(const NaPrefabPool& pool) const {
  for (std::size_t i = 0; i < _prefabPools.size(); ++i) {
    if (_prefabPools[i].second.get() == &pool) return i;
  }
  return _prefabPools.size();
}

void NaSpawnPool::NoteInstance(const eng::Object& go, NaPrefabPool& pool, std::uint32_t entry) {
  if (IndexOf(pool) >= _prefabPools.size()) return;
  if (go.SlotIndex() >= _spawnedObjects.size()) _spawnedObjects.resize(go.SlotIndex() + std::size_t{1});
  _spawnedObjects[go.SlotIndex()] = {go.Generation(), entry, &pool};
}

void NaSpawnPool::ForgetInstance(const eng::Object& go) {
  // A slot can be reused, so the generation must match too: forgetting generation 4 leaves a note
  // of generation 5 in the same slot alone.
  if (go.SlotIndex() < _spawnedObjects.size() && _spawnedObjects[go.SlotIndex()].generation == go.Generation()) {
    _spawnedObjects[go.SlotIndex()] = {};
  }
}

eng::Object* NaSpawnPool::Spawn(const std::string& prefab) {
  bool isFIFO = false;
  return Spawn(prefab, isFIFO);
}

eng::Object* NaSpawnPool::Spawn(const std::string& prefab, bool& isFIFO) {
  isFIFO = false;
  NaPrefabPool* pool = FindPrefabPool(prefab);
  if (!pool) return nullptr;
  return SpawnFrom(*pool, isFIFO);
}

eng::Object* NaSpawnPool::Spawn(const eng::Template* prefab, int preloadAmount) {
  bool isFIFO = false;
  return Spawn(prefab, isFIFO, preloadAmount);
}

eng::Object* NaSpawnPool::Spawn(const eng::Template* prefab, bool& isFIFO, int preloadAmount) {
  isFIFO = false;
  if (!prefab) return nullptr;
  // The name decides, not the address: a second template with a known name is served by the
  // existing pool, and preloadAmount then has no effect.
  NaPrefabPool* pool = FindPrefabPool(prefab->name);
  if (!pool) {
    auto made = std::make_shared<NaPrefabPool>(prefab);
    // Must be set before CreatePrefabPool, which already begins the preload.
    made->preloadAmount = preloadAmount;
    if (!CreatePrefabPool(made)) return nullptr;
    pool = made.get();
  }
  return SpawnFrom(*pool, isFIFO);
}

void NaSpawnPool::StartCulling(NaPrefabPool& pool) {
  // The routine holds the pool by a copy, so that the pool outlives it.
  const std::size_t index = IndexOf(pool);
  if (index < _prefabPools.size()) StartRoutine(NaPrefabPool::CullRoutine(_prefabPools[index].second));
}

void NaSpawnPool::OnCreate() {
  // A pool made by the registry is named right after this hook and logs nothing here.
  if (poolName.empty() && !_madeByRegistry) eng::Log::Warning(GetObject().Name() + " => Pool Name is Empty.");
  if (_dontDestroyOnLoad) GetWorld().KeepAlive(&GetObject());
  // A copy: a preload may in principle touch the scene's list.
  const std::vector<std::shared_ptr<NaPrefabPool>> preload = _preloadPrefabPools;
  for (const std::shared_ptr<NaPrefabPool>& pool : preload) (void)CreatePrefabPool(pool);
}

void NaSpawnPool::OnDestroy() {
  // Routines go first, so that no pending preload or culling step resumes on pools whose instances
  // are gone.
  StopAllRoutines();
  for (const auto& entry : _prefabPools) {
    if (entry.second) entry.second->DestroyPrefabsAll();
  }
  if (!NaPoolManager::CheckInstance()) return;
  NaPoolManager* registry = NaPoolManager::Instance();
  if (!registry) return;
  // Only this pool's own entry goes: a pool of the same name registered after this one was
  // destroyed (Destroy, then Create in the same frame) must stay registered.
  NaSpawnPool* registered = nullptr;
  if (registry->TryGetValue(poolName, registered) && registered && registered != this) return;
  registry->DestroyPoolReference(poolName);
}

}  // namespace Tallwick::PoolManager
