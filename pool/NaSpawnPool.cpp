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
  _prefabIndex.emplace(name, _prefabPools.size());
  _prefabPools.emplace_back(name, prefabPool);
  StartRoutine(NaPrefabPool::PreloadRoutine(prefabPool));
  return true;
}

NaPrefabPool* NaSpawnPool::FindPrefabPool(const std::string& prefabName) const {
  auto it = _prefabIndex.find(prefabName);
  return it == _prefabIndex.end() ? nullptr : _prefabPools[it->second].second.get();
}

std::uint64_t NaSpawnPool::KeyOf(const eng::Object& go) {
  return (static_cast<std::uint64_t>(go.SlotIndex()) << 32) | go.Generation();
}

eng::Object* NaSpawnPool::SpawnFrom(const std::string& prefabName, NaPrefabPool& pool, bool& isFIFO) {
  eng::Object* instance = pool.Spawn(isFIFO);
  // A taken-over instance is recorded already.
  if (instance && !isFIFO) _spawnedObjects[KeyOf(*instance)] = prefabName;
  return instance;
}

eng::Object* NaSpawnPool::Spawn(int index) {
  bool isFIFO = false;
  return Spawn(index, isFIFO);
}

eng::Object* NaSpawnPool::Spawn(int index, bool& isFIFO) {
  isFIFO = false;
  if (index < 0 || index >= static_cast<int>(_prefabPools.size())) return nullptr;
  // Entries are never null: CreatePrefabPool refuses a null pool. The name is copied because
  // the creation hooks of a new instance may add template pools and so move the entries.
  const auto& [name, pool] = _prefabPools[static_cast<std::size_t>(index)];
  return SpawnFrom(std::string(name), *pool, isFIFO);
}

eng::Object* NaSpawnPool::Spawn(const std::string& prefab) {
  bool isFIFO = false;
  return Spawn(prefab, isFIFO);
}

eng::Object* NaSpawnPool::Spawn(const std::string& prefab, bool& isFIFO) {
  isFIFO = false;
  NaPrefabPool* pool = FindPrefabPool(prefab);
  if (!pool) return nullptr;
  return SpawnFrom(prefab, *pool, isFIFO);
}

eng::Object* NaSpawnPool::Spawn(const eng::Template* prefab, int preloadAmount) {
  bool isFIFO = false;
  return Spawn(prefab, isFIFO, preloadAmount);
}

eng::Object* NaSpawnPool::Spawn(const eng::Template* prefab, bool& isFIFO, int preloadAmount) {
  isFIFO = false;
  if (!prefab) return nullptr;
  NaPrefabPool* pool = FindPrefabPool(prefab->name);
  if (!pool) {
    auto made = std::make_shared<NaPrefabPool>(prefab);
    made->preloadAmount = preloadAmount;
    if (!CreatePrefabPool(made)) return nullptr;
    pool = made.get();
  }
  return SpawnFrom(prefab->name, *pool, isFIFO);
}

void NaSpawnPool::Despawn(eng::Object* go) {
  if (!go) return;
  auto it = _spawnedObjects.find(KeyOf(*go));
  if (it == _spawnedObjects.end()) return;
  const std::string prefabName = std::move(it->second);
  _spawnedObjects.erase(it);
  auto found = _prefabIndex.find(prefabName);
  if (found == _prefabIndex.end()) return;
  // Held by a copy: the pool must outlive the routine started below.
  std::shared_ptr<NaPrefabPool> pool = _prefabPools[found->second].second;
  if (!pool) return;
  pool->Despawn(go);
  if (pool->cullDespawned && !pool->cullingInstances) StartRoutine(NaPrefabPool::CullRoutine(pool));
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
