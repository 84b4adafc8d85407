#pragma once
/// The run-wide state of one game world: the managers its scene made, where the player's
/// counters are kept, whether the reached stage is used, and the outside services.

#include <memory>

#include "engine/core/Handle.h"
#include "engine/scene/World.h"
#include "engine/storage/Preferences.h"

class DataMgr;
class GameManager;
class GameServices;
class Maptools;

/// One per world, made on first use. A world's components reach their managers through it
/// (`DataMgr::Of(world)`, `GameManager::Of(world)`, `Maptools::Of(world)`), so a second world
/// in the process (the editor's check, a benchmark, a test) sees only its own. The settings are
/// given at set-up, before the game scene is made; a world that is given none keeps the
/// player's counters in a store of its own in memory, uses the reached stage, and reports
/// through the platform's reporting of that world. Main thread only.
class GameRun : public eng::System {
 public:
  /// The run state of `world`, made with the defaults when it has none yet.
  static GameRun& Of(eng::World& world);

  explicit GameRun(eng::World& world);
  ~GameRun() override;
  GameRun(const GameRun&) = delete;
  GameRun& operator=(const GameRun&) = delete;

  /// Keeps the player's counters in `store`, which outlives the world; null returns to the
  /// run's own store in memory, so that nothing reaches the player's real progress.
  void SetPreferences(eng::Preferences* store) { preferences_ = store; }
  /// The store in use (the one set, else the run's own in memory).
  eng::Preferences& Preferences() { return preferences_ ? *preferences_ : inMemory_; }

  /// Whether the run reads and keeps the reached stage; false for the bot and replays, which
  /// start at the first stage so that a seed always gives the same run.
  void SetUseReachedStage(bool use) { bUseReachedStage = use; }
  /// True when the run reads and keeps the reached stage (the default).
  bool UsesReachedStage() const { return bUseReachedStage; }

  /// Uses `services` for the outside services; null returns to the platform's reporting.
  void SetServices(std::unique_ptr<GameServices> services);
  /// The outside services in use.
  GameServices& Services();

  /// The DataMgr that holds this world's data, or null before one is made.
  DataMgr* Data() const;
  /// Called by DataMgr as it takes the place (or gives it up with null).
  void SetData(DataMgr* data);
  /// The stage's GameManager, or null when the scene has none.
  GameManager* Manager() const;
  /// Called by GameManager as it takes the place (or gives it up with null).
  void SetManager(GameManager* manager);
  /// The scene holder (Maptools), or null when the scene has none.
  Maptools* Tools() const;
  /// Called by Maptools as it takes the place (or gives it up with null).
  void SetTools(Maptools* tools);

 private:
  eng::World* world_;
  eng::Preferences inMemory_;               // never opened on a file
  eng::Preferences* preferences_ = nullptr;  // = null  // the store set; null: inMemory_
  bool bUseReachedStage = true;
  std::unique_ptr<GameServices> services_;  // made on first use: the platform's reporting
  eng::Ref<DataMgr> data_;
  eng::Ref<GameManager> manager_;
  eng::Ref<Maptools> tools_;
};
