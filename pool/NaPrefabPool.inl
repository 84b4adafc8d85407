#pragma once
/// The template pool's spawn and despawn, inline so that a spawn pool's calls run them in place.

namespace Tallwick::PoolManager {

inline eng::Object* NaPrefabPool::Spawn(bool& isFIFO) {
  isFIFO = false;
  if (_instances.Size(Place::Inactive) == 0) [[unlikely]] return SpawnWithoutInactive(isFIFO);
  return HandOut(_instances.PopFront(Place::Inactive));
}

inline eng::Object* NaPrefabPool::HandOut(std::uint32_t entry) {
  // A destroyed instance is dropped, and no other one is tried in its place.
  eng::Object* instance = _instances.Get(entry);
  if (IsGone(instance)) [[unlikely]] return Drop(entry);
  instance->SetActive(true);
  // The activation hooks may have destroyed it; look it up again. Its entry, on neither chain
  // meanwhile, outlasts anything the hooks do to the pool's lists.
  if (IsGone(_instances.Get(entry))) [[unlikely]] return Drop(entry);
  _instances.Append(entry, Place::Active);
  return instance;
}

inline bool NaPrefabPool::Despawn(eng::Object* go) {
  return go && TakeBack(*go, _instances.Find(*go), nullptr);
}

inline bool NaPrefabPool::TakeBack(eng::Object& go, std::uint32_t entry, const NaSpawnPool* caller) {
  if (!_instances.Holds(entry, go, Place::Active)) return false;
  _instances.Unlink(entry);
  // Local position, rotation and scale are kept under the pool's object, not the world pose.
  eng::Object* home = caller && caller == _owner ? _home : OwnerObject();
  if (home && go.Parent() != home) [[unlikely]] go.SetParent(home, false);
  go.SetActive(false);
  // A destroyed instance stays listed, as none, until a spawn or a cull takes it off.
  _instances.Append(entry, Place::Inactive);
  return true;
}

}  // namespace Tallwick::PoolManager
