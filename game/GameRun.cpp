#include "game/GameRun.h"

#include "game/DataMgr.h"
#include "game/GameManager.h"
#include "game/GameServices.h"
#include "game/Maptools.h"

GameRun& GameRun::Of(eng::World& world) { return world.SystemOf<GameRun>(world); }

GameRun::GameRun(eng::World& world) : world_(&world), outerTools_(Maptools::_ins) {}

GameRun::~GameRun() {
  // Maptools' own slot serves the editor code that still reads it without a world: when this
  // world's scene holder took it and has gone with the world, the holder of the world that was
  // there before (the editor whose check made this world) gets it back.
  if (!Maptools::_ins) Maptools::_ins = outerTools_;
}

void GameRun::SetServices(std::unique_ptr<GameServices> services) { services_ = std::move(services); }

GameServices& GameRun::Services() {
  if (!services_) services_ = std::make_unique<GameServices>(*world_);
  return *services_;
}

DataMgr* GameRun::Data() const { return data_.Get(); }

void GameRun::SetData(DataMgr* data) { data_ = data; }

GameManager* GameRun::Manager() const { return manager_.Get(); }

void GameRun::SetManager(GameManager* manager) { manager_ = manager; }

Maptools* GameRun::Tools() {
  if (Maptools* tools = tools_.Get()) return tools;
  // The scene holder does not announce itself to the world: it is looked for, again only once
  // objects have been made since a search found none (a demo scene has none at all).
  if (world_->ObjectsMade() == iToolsSearchedAt) return nullptr;
  tools_ = world_->FindFirstActive<Maptools>();
  iToolsSearchedAt = tools_ ? ~std::uint64_t{0} : world_->ObjectsMade();
  return tools_.Get();
}

// Maptools.cpp belongs to the editor's code; its look-up through the world lives here.
Maptools* Maptools::Of(eng::World& world) { return GameRun::Of(world).Tools(); }
