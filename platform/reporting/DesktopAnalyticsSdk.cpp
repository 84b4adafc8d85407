#include "platform/reporting/DesktopAnalyticsSdk.h"

#include "engine/core/Log.h"

void DesktopAnalyticsSdk::Initialize() {
  ++iInitializeCount;
  eng::Log::Info("analytics (desktop stand-in): initialized; would report the session start "
                 "(a desktop run sends nothing)");
}
