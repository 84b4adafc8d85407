#pragma once
/// A spawn pool's spawn by position and its despawn, inline so that they run in the caller.

namespace Tallwick::PoolManager {

inline eng::Object* NaSpawnPool::Spawn(int index) {
  bool isFIFO = false;
  return Spawn(index, isFIFO);
}

inline eng::Object* NaSpawnPool::Spawn(int index, bool& isFIFO) {
  isFIFO = false;
  if (index < 0 || static_cast<std::size_t>(index) >= _prefabPools.size()) return nullptr;
  // Entries are never null: CreatePrefabPool refuses a null pool. Entries are never removed
  // either, so the pool outlives the creation hooks of a new instance even when those add
  // template pools and so move the entries.
  return SpawnFrom(*_prefabPools[static_cast<std::size_t>(index)].second, isFIFO);
}

inline eng::Object* NaSpawnPool::SpawnFrom(NaPrefabPool& pool, bool& isFIFO) {
  // The instance was noted when it was made; being among the pool's active ones records it.
  return pool.Spawn(isFIFO);
}

inline void NaSpawnPool::Despawn(eng::Object* go) {
  if (!go || go->SlotIndex() >= _spawnedObjects.size()) return;
  const InstanceNote note = _spawnedObjects[go->SlotIndex()];
  if (note.generation != go->Generation() || !note.prefabPool) return;
  NaPrefabPool& pool = *note.prefabPool;
  // Only an instance that is handed out comes back (and may start the culling).
  if (!pool.TakeBack(*go, note.entry, this)) return;
  if (pool.cullDespawned && !pool.cullingInstances) [[unlikely]] StartCulling(pool);
}

}  // namespace Tallwick::PoolManager
