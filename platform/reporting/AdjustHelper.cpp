#include "platform/reporting/AdjustHelper.h"

#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "platform/reporting/DesktopAttributionSdk.h"
#include "platform/reporting/ReportingService.h"

namespace {

// An absent field writes no line, while one set to empty text still writes its label.
void LogField(eng::LogLevel level, const char* label, const std::optional<std::string>& value) {
  if (value) eng::Log::Write(level, label + *value);
}

void LogJson(eng::LogLevel level, const std::optional<nlohmann::ordered_json>& value) {
  // Replacing invalid UTF-8 keeps a malformed response from throwing out of a handler.
  if (value) eng::Log::Write(level, "JsonResponse: " + value->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void LogWillRetry(eng::LogLevel level, bool willRetry) {
  eng::Log::Write(level, std::string("WillRetry: ") + (willRetry ? "True" : "False"));
}

// Logs one callback record at `level`: the heading, then each field the record has and is set,
// in a fixed order; the event records add the event token and callback id, the failures the
// retry flag.
template <class Record>
void LogRecord(eng::LogLevel level, const char* heading, const Record& record) {
  eng::Log::Write(level, heading);
  LogField(level, "Message: ", record.message);
  LogField(level, "Timestamp: ", record.timestamp);
  LogField(level, "Adid: ", record.adid);
  // The test is made at compile time for each record type, so session records, which lack this
  // member, still compile and skip the line.
  if constexpr (requires { record.eventToken; }) LogField(level, "EventToken: ", record.eventToken);
  if constexpr (requires { record.callbackId; }) LogField(level, "CallbackId: ", record.callbackId);
  LogJson(level, record.jsonResponse);
  if constexpr (requires { record.willRetry; }) LogWillRetry(level, record.willRetry);
}

}  // namespace

AdjustHelper::AdjustHelper() = default;

AttributionSdk& AdjustHelper::Sdk() const {
  // The stand-in reports to the service of the helper's own world, known once it is in one.
  if (!sdk_) sdk_ = std::make_shared<DesktopAttributionSdk>(ReportingService::Of(GetWorld()));
  return *sdk_;
}

void AdjustHelper::Initalize(const std::string& appToken, Phase phase) {
  if (eng::Device::Of(GetWorld()).Reachability() == eng::NetworkReachability::NotReachable) return;
  AttributionConfig config;
  config.appToken = appToken;
  config.allowSuppressLogLevel = true;
  switch (phase) {
    case Phase::Production:
      config.environment = AttributionEnvironment::Production;
      config.logLevel = AttributionLogLevel::Suppress;
      break;
    case Phase::Sandbox: {
      config.environment = AttributionEnvironment::Sandbox;
      config.logLevel = AttributionLogLevel::Verbose;
      config.logDelegate = [](const std::string& message) { eng::Log::Info(message); };
      // The SDK keeps the handlers for the whole run; a weak handle lets them outlive this
      // component harmlessly.
      const eng::Ref<AdjustHelper> self(this);
      config.eventSuccessDelegate = [self](const AttributionEventSuccess& data) {
        if (AdjustHelper* helper = self.Get()) helper->EventSuccessCallback(data);
      };
      config.eventFailureDelegate = [self](const AttributionEventFailure& data) {
        if (AdjustHelper* helper = self.Get()) helper->EventFailureCallback(data);
      };
      config.sessionSuccessDelegate = [self](const AttributionSessionSuccess& data) {
        if (AdjustHelper* helper = self.Get()) helper->SessionSuccessCallback(data);
      };
      config.sessionFailureDelegate = [self](const AttributionSessionFailure& data) {
        if (AdjustHelper* helper = self.Get()) helper->SessionFailureCallback(data);
      };
      config.receiverName = GetObject().Name();
      break;
    }
    default:
      return;
  }
  Sdk().Start(config);
  initalized = true;
}

void AdjustHelper::TrackEvent(const std::string& spotName, std::int32_t type) {
  if (!initalized) return;
  std::string token = adjustDataManager.GetToken(spotName, type);
  if (token.empty()) return;
  Sdk().TrackEvent(AttributionEvent{std::move(token)});
}

void AdjustHelper::EventSuccessCallback(const AttributionEventSuccess& eventSuccessData) {
  LogRecord(eng::LogLevel::Info, "Attribution event tracked:", eventSuccessData);
}

void AdjustHelper::EventFailureCallback(const AttributionEventFailure& eventFailureData) {
  // Failures go out as warnings, successes as information; this record also has a retry flag, so a
  // WillRetry line closes it.
  LogRecord(eng::LogLevel::Warning, "Attribution event tracking failed:", eventFailureData);
}

void AdjustHelper::SessionSuccessCallback(const AttributionSessionSuccess& sessionSuccessData) {
  LogRecord(eng::LogLevel::Info, "Attribution session tracked:", sessionSuccessData);
}

void AdjustHelper::SessionFailureCallback(const AttributionSessionFailure& sessionFailureData) {
  LogRecord(eng::LogLevel::Warning, "Attribution session tracking failed:", sessionFailureData);
}

void AdjustHelper::UseSdk(std::shared_ptr<AttributionSdk> sdk) {
  sdk_ = std::move(sdk);  // null: the stand-in again, made at the next use
}
