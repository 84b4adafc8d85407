#pragma once
/// The registry of spawn pools by name: finds pools placed in a scene, makes pools on demand and
/// destroys them.

#include <map>
#include <string>

#include "engine/core/Handle.h"
#include "pool/NaSingleton.h"
#include "pool/NaSpawnPool.h"

namespace Tallwick::PoolManager {

/// One per run (`NaPoolManager::Instance()`), kept across scene loads. Main thread only.
class NaPoolManager : public NaSingleton<NaPoolManager> {
 public:
  /// The registered pool of that name; else a scene-placed pool of that name, registered now
  /// ("Regist <key> spawnPool."); else `Create(key)`.
  NaSpawnPool* operator[](const std::string& key);
  /// True when the name is registered.
  bool ContainsKey(const std::string& poolName) const;
  /// The registered pool of that name, if any.
  bool TryGetValue(const std::string& poolName, NaSpawnPool*& spawnPool) const;
  /// Makes and registers a pool on a new root object "<poolName> Pool"; none for an empty
  /// name, the registered pool (with a warning) for a name already taken.
  NaSpawnPool* Create(const std::string& poolName);
  /// `Create(poolName)`, then puts the pool's object under `parent`.
  NaSpawnPool* Create(const std::string& poolName, eng::Object* parent);
  /// Destroys the object of the registered pool of that name and unregisters the name.
  void Destroy(const std::string& poolName);
  /// Destroys the objects of all registered pools and empties the registry.
  void DestroyAll();
  /// Unregisters the name only.
  void DestroyPoolReference(const std::string& poolName);

 protected:
  bool _dontDestoryOnLoad() const override { return true; }

 private:
  std::map<std::string, eng::Ref<NaSpawnPool>> _pools;
};

}  // namespace Tallwick::PoolManager
