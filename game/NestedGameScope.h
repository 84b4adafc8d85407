#pragma once
/// Room for a second game world inside a running one (the editor's beatability check).

#include <memory>

#include "engine/core/Handle.h"
#include "engine/storage/Preferences.h"

class DataMgr;
class GameManager;
class GameServices;
class Maptools;

/// While it exists, a game world made after it runs as if it were alone in the process: the
/// instance slots of `DataMgr`, `GameManager` and `Maptools` start empty (the nested world's
/// scene fills them with its own), the player's counters live in a fresh store in memory, and
/// the outside services report nothing. Its destructor puts the enclosing world's instances,
/// store and services back. Destroy the nested world before the scope. Main thread only.
class NestedGameScope {
 public:
  NestedGameScope();
  ~NestedGameScope();
  NestedGameScope(const NestedGameScope&) = delete;
  NestedGameScope& operator=(const NestedGameScope&) = delete;

 private:
  eng::Ref<DataMgr> data_;
  eng::Ref<GameManager> gm_;
  eng::Ref<Maptools> tools_;
  eng::Preferences* preferences_ = nullptr;
  eng::Preferences scratch_;  // in memory: never opened on a file
  std::unique_ptr<GameServices> services_;
};
