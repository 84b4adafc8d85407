#include "platform/reporting/DesktopAttributionSdk.h"

#include "engine/core/Log.h"
#include "platform/PlatformSettings.h"

namespace {

const char* EnvironmentName(AttributionEnvironment environment) {
  return environment == AttributionEnvironment::Sandbox ? "sandbox" : "production";
}

}  // namespace

void DesktopAttributionSdk::Start(const AttributionConfig& config) {
  if (bRunning) {
    eng::Log::Warning("attribution (desktop stand-in): already started; the second start is ignored");
    return;
  }
  if (config.appToken.empty()) {
    eng::Log::Warning(std::string("attribution (desktop stand-in): no app token set (") +
                      PlatformSettings::kAttributionAppTokenVariable + "); installs and sessions are not reported");
    return;
  }
  if (!PlatformSettings::IsWellFormedAppToken(config.appToken)) {
    eng::Log::Error("attribution (desktop stand-in): app token " + PlatformSettings::MaskSecret(config.appToken) +
                    " is not 12 lower-case letters and digits; installs and sessions are not reported");
    return;
  }
  config_ = config;
  bRunning = true;
  Emit("attribution (desktop stand-in): started for app " + PlatformSettings::MaskSecret(config.appToken) + " in the " +
       EnvironmentName(config.environment) + " environment, log level " +
       std::to_string(static_cast<int>(config.logLevel)) +
       "; would report the install and this session (a desktop run sends nothing)");
}

void DesktopAttributionSdk::TrackEvent(const AttributionEvent& event) {
  if (!bRunning) {
    eng::Log::Warning("attribution (desktop stand-in): event " + event.eventToken + " dropped: not started");
    return;
  }
  Emit("attribution (desktop stand-in): would track event " + event.eventToken);
}

void DesktopAttributionSdk::Emit(const std::string& message) const {
  if (config_.logDelegate) {
    config_.logDelegate(message);
  } else {
    eng::Log::Info(message);
  }
}
