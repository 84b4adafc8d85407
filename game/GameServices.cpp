#include "game/GameServices.h"

#include "platform/PlatformSettings.h"
#include "platform/reporting/AdjustHelper.h"
#include "platform/reporting/AnalyticsSdk.h"
#include "platform/reporting/ReportingService.h"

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

void GameServices::InitializeAnalytics() {
  // Where the privacy check withholds reporting, the start waits for the player's answer.
  ReportingService::Get().WhenPermitted("analytics", [] { AnalyticsSdk::Get().Initialize(); });
}

bool GameServices::IsAttributionInitialized() const {
  // Reading the wrapper's state makes the wrapper on first use, as every singleton is made.
  const AdjustHelper* helper = AdjustHelper::Instance();
  return helper && helper->Initalized();
}

void GameServices::InitializeAttribution() {
  // The app token is a setting of the build, read at the call so that it is never kept here.
  ReportingService::Get().WhenPermitted("attribution", [] {
    if (AdjustHelper* helper = AdjustHelper::Instance()) {
      helper->Initalize(PlatformSettings::AttributionAppToken(), AdjustHelper::Phase::Production);
    }
  });
}
