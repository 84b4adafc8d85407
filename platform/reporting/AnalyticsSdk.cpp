/*
 * Forwards both calls to the world's reporting service, which keeps the SDK, so no state lives
 * here.
 */
#include "platform/reporting/AnalyticsSdk.h"

#include "platform/reporting/ReportingService.h"

AnalyticsSdk& AnalyticsSdk::Of(eng::World& world) { return ReportingService::Of(world).Analytics(); }

void AnalyticsSdk::Install(eng::World& world, std::unique_ptr<AnalyticsSdk> sdk) {
  ReportingService::Of(world).InstallAnalytics(std::move(sdk));
}
