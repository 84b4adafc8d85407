/*
 * Turns attribution calls into outbox records behind one gate: only a start that passes the token
 * checks sets bRunning, and events before that are dropped. A refused start changes no state, so a
 * later one with a well-formed token still works. The accepted configuration is kept, because
 * later events take their environment and log sink from it.
 */
#include "platform/reporting/DesktopAttributionSdk.h"

#include "engine/core/Log.h"
#include "platform/PlatformSettings.h"
#include "platform/reporting/ReportingEvent.h"
#include "platform/reporting/ReportingService.h"

namespace {

const char* EnvironmentName(AttributionEnvironment environment) {
  return environment == AttributionEnvironment::Sandbox ? "sandbox" : "production";
}

}  // namespace

void DesktopAttributionSdk::Start(const AttributionConfig& config) {
  // Tested first, so a repeated start can neither replace the stored configuration nor record a
  // second session.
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
  // Must precede the first Emit, which reads the sink from config_; otherwise the start message
  // would bypass a configured sink.
  config_ = config;
  bRunning = true;
  Emit("attribution (desktop stand-in): started for app " + PlatformSettings::MaskSecret(config.appToken) + " in the " +
       EnvironmentName(config.environment) + " environment, log level " +
       std::to_string(static_cast<int>(config.logLevel)) +
       "; the install and this session go to the reporting outbox");
  // The app token identifies the app to the attribution service; it is a secret of the build
  // and never goes into the outbox, which is a plain file.
  nlohmann::ordered_json install = ReportingEvent::Make("attribution", "install");
  install["environment"] = EnvironmentName(config.environment);
  (void)reporting_->RecordOnce("attribution-install", install);  // once per user folder
  // Unlike the install, a session is offered to the outbox at each accepted start.
  nlohmann::ordered_json session = ReportingEvent::Make("attribution", "session");
  session["environment"] = EnvironmentName(config.environment);
  (void)reporting_->Record(session);
}

void DesktopAttributionSdk::TrackEvent(const AttributionEvent& event) {
  // Logs directly, since no configuration, and so no sink, has been accepted yet.
  if (!bRunning) {
    eng::Log::Warning("attribution (desktop stand-in): event " + event.eventToken + " dropped: not started");
    return;
  }
  Emit("attribution (desktop stand-in): tracks event " + event.eventToken);
  nlohmann::ordered_json record = ReportingEvent::Make("attribution", "event");
  record["environment"] = EnvironmentName(config_.environment);
  record["token"] = event.eventToken;
  (void)reporting_->Record(record);
}

void DesktopAttributionSdk::Emit(const std::string& message) const {
  // An empty std::function tests false; calling it would throw std::bad_function_call.
  if (config_.logDelegate) {
    config_.logDelegate(message);
  } else {
    eng::Log::Info(message);
  }
}
