/*
 * Counts, logs and records every initialization with no guard against repeats, so three calls
 * offer three session starts to the outbox.
 */
#include "platform/reporting/DesktopAnalyticsSdk.h"

#include "engine/core/Log.h"
#include "platform/reporting/ReportingEvent.h"
#include "platform/reporting/ReportingService.h"

void DesktopAnalyticsSdk::Initialize() {
  ++iInitializeCount;
  // Tests match this line.
  eng::Log::Info("analytics (desktop stand-in): initialized; the session start goes to the reporting outbox");
  (void)reporting_->Record(ReportingEvent::Make("analytics", "session_start"));
}
