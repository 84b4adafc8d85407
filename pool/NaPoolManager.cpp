/*
 * Keeps a map from name to spawn pool reference, which lookups consult before anything else. An
 * unregistered name falls back to a scan of the scene's active pools, then to creation. Destroying
 * goes through the world and drops the map entry.
 */
#include "pool/NaPoolManager.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/World.h"

namespace Tallwick::PoolManager {

NaSpawnPool* NaPoolManager::operator[](const std::string& key) {
  NaSpawnPool* pool = nullptr;
  if (TryGetValue(key, pool)) return pool;
  for (NaSpawnPool* placed : GetWorld().FindAllActive<NaSpawnPool>()) {
    // The first match wins; another active pool with the same name stays unregistered.
    if (placed->poolName != key) continue;
    _pools[key] = placed;
    eng::Log::Info("Regist " + key + " spawnPool.");  // tests match this line
    return placed;
  }
  return Create(key);
}

bool NaPoolManager::ContainsKey(const std::string& poolName) const {
  return _pools.count(poolName) != 0;
}

bool NaPoolManager::TryGetValue(const std::string& poolName, NaSpawnPool*& spawnPool) const {
  spawnPool = nullptr;
  auto it = _pools.find(poolName);
  if (it == _pools.end()) return false;
  // A registered name counts as found even if its reference resolves to null, so callers must
  // check the pointer too.
  spawnPool = it->second.Get();
  return true;
}

NaSpawnPool* NaPoolManager::Create(const std::string& poolName) {
  if (poolName.empty()) {
    eng::Log::Error("poolName is Empty.");
    return nullptr;
  }
  NaSpawnPool* pool = nullptr;
  if (TryGetValue(poolName, pool)) {
    eng::Log::Warning("Already Created Spawn Pool => " + poolName);
    return pool;
  }
  eng::Object* object = GetWorld().CreateObject(poolName + " Pool");
  pool = object->AddComponent<NaSpawnPool>(NaSpawnPool::RegistryKey());
  // The name can only be set once the component exists, hence the registry key passed above.
  pool->poolName = poolName;
  _pools[poolName] = pool;
  return pool;
}

NaSpawnPool* NaPoolManager::Create(const std::string& poolName, eng::Object* parent) {
  NaSpawnPool* pool = Create(poolName);
  // A pool that was already registered is moved under `parent` as well.
  if (pool) pool->GetObject().SetParent(parent);
  return pool;
}

void NaPoolManager::Destroy(const std::string& poolName) {
  if (poolName.empty()) return;
  auto it = _pools.find(poolName);
  if (it == _pools.end()) return;
  if (NaSpawnPool* pool = it->second.Get()) GetWorld().Destroy(&pool->GetObject());
  _pools.erase(it);
}

void NaPoolManager::DestroyAll() {
  std::map<std::string, eng::Ref<NaSpawnPool>> pools;
  // Emptying the registry first keeps this loop valid if a pool unregisters its name while being
  // destroyed.
  pools.swap(_pools);
  for (const auto& entry : pools) {
    if (NaSpawnPool* pool = entry.second.Get()) GetWorld().Destroy(&pool->GetObject());
  }
}

void NaPoolManager::DestroyPoolReference(const std::string& poolName) {
  _pools.erase(poolName);
}

}  // namespace Tallwick::PoolManager
