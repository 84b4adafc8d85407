#include "game/GameServices.h"

namespace {
std::unique_ptr<GameServices>& Slot() {
  static std::unique_ptr<GameServices> services = std::make_unique<GameServices>();
  return services;
}
}  // namespace

GameServices& GameServices::Get() { return *Slot(); }

void GameServices::Install(std::unique_ptr<GameServices> services) {
  Slot() = services ? std::move(services) : std::make_unique<GameServices>();
}
