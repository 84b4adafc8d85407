#pragma once
/// A template pool: the inactive and active instances of one object template for one spawn pool,
/// with its preload, limit and cull settings.

#include <memory>
#include <optional>
#include <string>

#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Object.h"
#include "engine/scene/Template.h"
#include "pool/NaInstanceList.h"
#include "pool/NaInstanceTable.h"

namespace Tallwick::PoolManager {

class NaSpawnPool;

/// Holds the instances of one template. A plain record, set up in a scene or made by code; it
/// is shared (`std::shared_ptr`) between whoever configured it and the spawn pool that owns it.
/// Its timed routines run on the owning spawn pool. Its two lists are views of one table of its
/// own, so it is shared but not copied. Main thread only.
class NaPrefabPool {
 public:
  /// Instances to make ahead of use.
  int preloadAmount = 0;  // = 0
  /// Spread the preload over frames after a delay instead of making everything at once.
  bool preloadTime = false;  // = false
  /// Number of frames a spread preload takes.
  int preloadFrames = 0;  // = 0
  /// Seconds to wait before a spread preload begins.
  float preloadDelay = 0;  // = 0
  /// Cap the number of active instances.
  bool limitInstances = false;  // = false
  /// The cap on active instances.
  int limitAmount = 0;  // = 0
  /// At the cap, take over the oldest active instance instead of refusing.
  bool limitFIFO = false;  // = false
  /// After a despawn, destroy inactive instances while the pool holds too many.
  bool cullDespawned = false;  // = false
  /// Instances (active and inactive together) above which culling destroys.
  int cullAbove = 0;  // = 0
  /// Seconds to wait before each culling pass.
  float cullDelay = 0;  // = 0
  /// Most instances destroyed in one culling pass.
  int cullMaxPerPass = 0;  // = 0

  /// The owning spawn pool; set when the pool is added to one.
  eng::Ref<NaSpawnPool> spawnPool;
  /// Inactive instances, the one inactive longest first; unset until the pool is added.
  std::optional<NaInstanceList> despawnedPool;
  /// Active instances, the earliest handed out first; unset until the pool is added.
  std::optional<NaInstanceList> spawnedPool;
  /// True while the culling routine runs for this pool.
  bool cullingInstances = false;
  /// The template, as set up in a scene (the constructor sets it too). Its name keys the pool.
  std::optional<eng::Template> _prefab;

  /// A pool without a template.
  NaPrefabPool() = default;
  /// A pool for `prefab` (none: both template fields stay empty); the settings keep their
  /// start values.
  explicit NaPrefabPool(const eng::Template* prefab);
  NaPrefabPool(const NaPrefabPool&) = delete;
  NaPrefabPool& operator=(const NaPrefabPool&) = delete;

  /// Number of inactive plus active instances.
  int TotalCount() const;
  /// The inactive instances (empty before the pool is added).
  const NaInstanceList& DespawnedPool() const;
  /// The active instances (empty before the pool is added).
  const NaInstanceList& SpawnedPool() const;
  /// The owning spawn pool, or null.
  NaSpawnPool* SpawnPool() const { return spawnPool.Get(); }
  /// The template, or null.
  const eng::Template* Prefab() const { return _prefab ? &*_prefab : nullptr; }
  /// The template's name as given to the constructor (empty for a pool set up in a scene).
  const std::string& PrefabName() const { return _prefabName; }

  /// Makes an instance under the owning spawn pool's object and appends it to the inactive
  /// list without deactivating it; null when there is no owner or template.
  eng::Object* SpawnNew();
  /// Makes `count` instances and deactivates them; below 1 makes nothing.
  void PreloadPrefabs(int count);
  /// Hands out an instance (an inactive one, a new one, or at the cap with `limitFIFO` the
  /// oldest active one, which sets `isFIFO`), or null when refused.
  eng::Object* Spawn(bool& isFIFO);
  /// Takes back an active instance of this pool, found in constant time; anything else is
  /// ignored. True when it was taken back.
  bool Despawn(eng::Object* go);
  /// Destroys up to `count` inactive instances, those inactive longest first.
  void DestroyDespawnPrefabs(int count);
  /// Destroys every inactive and then every active instance.
  void DestroyPrefabsAll();

  /// Gives the pool its owner and two fresh, empty lists (earlier contents are forgotten).
  void Attach(NaSpawnPool& owner);
  /// The preload routine, run on the owning spawn pool when the pool is added to it.
  static eng::Routine PreloadRoutine(std::shared_ptr<NaPrefabPool> pool);
  /// The culling routine, run on the owning spawn pool after a despawn.
  static eng::Routine CullRoutine(std::shared_ptr<NaPrefabPool> pool);

 private:
  friend class NaSpawnPool;
  using Place = NaInstanceTable::Place;

  /// Spawn when no instance is inactive: at the cap, refuses or takes over; else makes one.
  eng::Object* SpawnWithoutInactive(bool& isFIFO);
  /// Activates the instance of `entry`, just taken off its chain, and appends it to the active
  /// chain; null (and the entry dropped) when the instance is gone before or after activation.
  eng::Object* HandOut(std::uint32_t entry);
  /// Takes back `go` when `entry` is its entry on the active chain. `caller` is the spawn pool
  /// asking (or null), which spares looking the owner up when it is the owner.
  bool TakeBack(eng::Object& go, std::uint32_t entry, const NaSpawnPool* caller);
  /// The owning spawn pool's object, or null.
  eng::Object* OwnerObject() const;
  /// Makes an instance and appends its entry to the inactive chain; none when there is no owner
  /// or template.
  std::uint32_t MakeEntry();
  /// Takes an instance that is going off the table and tells the owning spawn pool; null.
  eng::Object* Drop(std::uint32_t entry);
  /// Tells the owning spawn pool that the instance is going.
  void Forget(const eng::Ref<eng::Object>& ref);
  /// Anything queued for destruction is gone by the end of the frame: never hand it out.
  static bool IsGone(const eng::Object* o) { return !o || o->IsDestroying(); }

  std::string _prefabName;
  NaInstanceTable _instances;  // every instance, on the inactive or the active chain
  // The spawn pool this pool was last added to, and its object: used only when that spawn pool
  // itself asks, so only while it lives, to spare looking the owner up.
  const NaSpawnPool* _owner = nullptr;
  eng::Object* _home = nullptr;
};

}  // namespace Tallwick::PoolManager

#include "pool/NaPrefabPool.inl"
