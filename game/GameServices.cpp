#include "game/GameServices.h"

#include "engine/scene/World.h"
#include "platform/PlatformSettings.h"
#include "platform/reporting/AdjustHelper.h"
#include "platform/reporting/AnalyticsSdk.h"
#include "platform/reporting/ReportingService.h"

void GameServices::InitializeAnalytics() {
  // Where the privacy check withholds reporting, the start waits for the player's answer.
  eng::World* world = world_;
  ReportingService::Of(*world).WhenPermitted("analytics", [world] { AnalyticsSdk::Of(*world).Initialize(); });
}

bool GameServices::IsAttributionInitialized() const {
  // Reading the wrapper's state makes the wrapper on first use, as every singleton is made.
  const AdjustHelper* helper = AdjustHelper::Instance();
  return helper && helper->Initalized();
}

void GameServices::InitializeAttribution() {
  // The app token is a setting of the build, read at the call so that it is never kept here.
  ReportingService::Of(*world_).WhenPermitted("attribution", [] {
    // None while the application quits: there is nothing left to start then.
    if (AdjustHelper* helper = AdjustHelper::Instance()) {
      helper->Initalize(PlatformSettings::AttributionAppToken(), AdjustHelper::Phase::Production);
    }
  });
}
