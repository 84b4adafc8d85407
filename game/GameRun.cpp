#include "game/GameRun.h"

#include "game/DataMgr.h"
#include "game/GameManager.h"
#include "game/GameServices.h"
#include "game/Maptools.h"

GameRun& GameRun::Of(eng::World& world) { return world.SystemOf<GameRun>(world); }

GameRun::GameRun(eng::World& world) : world_(&world) {}

GameRun::~GameRun() = default;

void GameRun::SetServices(std::unique_ptr<GameServices> services) { services_ = std::move(services); }

GameServices& GameRun::Services() {
  if (!services_) services_ = std::make_unique<GameServices>(*world_);
  return *services_;
}

DataMgr* GameRun::Data() const { return data_.Get(); }

void GameRun::SetData(DataMgr* data) { data_ = data; }

GameManager* GameRun::Manager() const { return manager_.Get(); }

void GameRun::SetManager(GameManager* manager) { manager_ = manager; }

Maptools* GameRun::Tools() const { return tools_.Get(); }

void GameRun::SetTools(Maptools* tools) { tools_ = tools; }
