#pragma once
/// A spawn pool: a component that holds one template pool per template name, hands out
/// instances and takes them back.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Template.h"
#include "pool/NaPrefabPool.h"

namespace Tallwick::PoolManager {

/// The template pools of a spawn pool by template name, in insertion order.
using NaPrefabPoolList = std::vector<std::pair<std::string, std::shared_ptr<NaPrefabPool>>>;

/// Lives on a scene object of its own. Instances it hands out are recorded until they come
/// back; destroying the pool destroys all its instances, handed out or not, and takes its name
/// out of the registry. Main thread only.
class NaSpawnPool : public eng::Component {
 public:
  /// Only the registry can make this key; a pool made with it expects its name after creation.
  class RegistryKey {
    friend class NaPoolManager;
    RegistryKey() = default;
  };

  /// A pool set up in a scene or by code.
  NaSpawnPool() = default;
  /// A pool made by the registry, which names it after the creation hook.
  explicit NaSpawnPool(RegistryKey) : _madeByRegistry(true) {}

  /// The pool's name, by which the registry finds it.
  std::string poolName;  // = ""  // set in the scene or by the registry
  /// Keep the pool's object alive across scene loads.
  bool _dontDestroyOnLoad = false;  // = false
  /// Template pools set up in the scene, added in list order at creation.
  std::vector<std::shared_ptr<NaPrefabPool>> _preloadPrefabPools;

  /// The pool's name.
  const std::string& PoolName() const { return poolName; }
  /// Total instances of all template pools, active and inactive.
  int Count() const;
  /// The template pools by template name, in insertion order.
  const NaPrefabPoolList& PrefabPools() const { return _prefabPools; }

  /// Adds a template pool, owns it and starts its preload (whose first step runs in this call);
  /// false for none, a pool without a named template, or a name already present.
  bool CreatePrefabPool(std::shared_ptr<NaPrefabPool> prefabPool);

  /// Spawns from the template pool at `index` in insertion order; null when out of range.
  eng::Object* Spawn(int index);
  /// As above; `isFIFO` tells whether an active instance was taken over.
  eng::Object* Spawn(int index, bool& isFIFO);
  /// Spawns from the template pool of that template name (none is made); null when absent.
  eng::Object* Spawn(const std::string& prefab);
  /// As above; `isFIFO` tells whether an active instance was taken over.
  eng::Object* Spawn(const std::string& prefab, bool& isFIFO);
  /// Spawns `prefab`, making its template pool with `preloadAmount` on first use.
  eng::Object* Spawn(const eng::Template* prefab, int preloadAmount);
  /// As above; `isFIFO` tells whether an active instance was taken over.
  eng::Object* Spawn(const eng::Template* prefab, bool& isFIFO, int preloadAmount);

  /// Takes back an instance this pool handed out; anything else is ignored.
  void Despawn(eng::Object* go);

  /// Notes that `go` was made by `pool`, one of this spawn pool's template pools, under its
  /// table entry `entry` (called by the template pools); the note lasts as long as the instance,
  /// so handing it out again records nothing new.
  void NoteInstance(const eng::Object& go, NaPrefabPool& pool, std::uint32_t entry);
  /// Forgets an instance of this pool that is being destroyed (called by the template pools).
  void ForgetInstance(const eng::Object& go);

  /// The template pool of that template name, or null.
  NaPrefabPool* FindPrefabPool(const std::string& prefabName) const;

  void OnCreate() override;
  void OnDestroy() override;

 private:
  /// Spawns from a present template pool and records what it handed out.
  eng::Object* SpawnFrom(NaPrefabPool& pool, bool& isFIFO);
  /// Starts the culling routine of `pool`, one of this spawn pool's template pools.
  void StartCulling(NaPrefabPool& pool);
  /// The position of `pool` in _prefabPools, or none.
  std::size_t IndexOf(const NaPrefabPool& pool) const;

  bool _madeByRegistry = false;  // named by the registry right after the creation hook

  NaPrefabPoolList _prefabPools;
  std::unordered_map<std::string, std::size_t> _prefabIndex;  // name -> position in _prefabPools
  /// What the spawn pool knows of the instance in one handle slot.
  struct InstanceNote {
    std::uint32_t generation = 0;         // the instance's generation; 0: none of ours
    std::uint32_t entry = 0;              // its entry in the template pool's table
    NaPrefabPool* prefabPool = nullptr;   // its template pool (entries of _prefabPools stay)
  };
  // Every instance the template pools have made, by handle slot, kept from the instance's
  // making to its destruction. An instance is handed out ("recorded") exactly when its template
  // pool holds it among the active ones, so a spawn and a despawn change nothing here and copy
  // no name; a despawn finds the template pool and the instance's entry with one look at this
  // table.
  std::vector<InstanceNote> _spawnedObjects;
};

}  // namespace Tallwick::PoolManager

#include "pool/NaSpawnPool.inl"
