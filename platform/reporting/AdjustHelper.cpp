#include "platform/reporting/AdjustHelper.h"

#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "platform/reporting/DesktopAttributionSdk.h"

namespace {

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

}  // namespace

AdjustHelper::AdjustHelper() : sdk_(std::make_shared<DesktopAttributionSdk>()) {}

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
  sdk_->Start(config);
  initalized = true;
}

void AdjustHelper::TrackEvent(const std::string& spotName, std::int32_t type) {
  if (!initalized) return;
  std::string token = adjustDataManager.GetToken(spotName, type);
  if (token.empty()) return;
  sdk_->TrackEvent(AttributionEvent{std::move(token)});
}

void AdjustHelper::EventSuccessCallback(const AttributionEventSuccess& eventSuccessData) {
  constexpr eng::LogLevel level = eng::LogLevel::Info;
  eng::Log::Write(level, "Attribution event tracked:");
  LogField(level, "Message: ", eventSuccessData.message);
  LogField(level, "Timestamp: ", eventSuccessData.timestamp);
  LogField(level, "Adid: ", eventSuccessData.adid);
  LogField(level, "EventToken: ", eventSuccessData.eventToken);
  LogField(level, "CallbackId: ", eventSuccessData.callbackId);
  LogJson(level, eventSuccessData.jsonResponse);
}

void AdjustHelper::EventFailureCallback(const AttributionEventFailure& eventFailureData) {
  constexpr eng::LogLevel level = eng::LogLevel::Warning;
  eng::Log::Write(level, "Attribution event tracking failed:");
  LogField(level, "Message: ", eventFailureData.message);
  LogField(level, "Timestamp: ", eventFailureData.timestamp);
  LogField(level, "Adid: ", eventFailureData.adid);
  LogField(level, "EventToken: ", eventFailureData.eventToken);
  LogField(level, "CallbackId: ", eventFailureData.callbackId);
  LogJson(level, eventFailureData.jsonResponse);
  LogWillRetry(level, eventFailureData.willRetry);
}

void AdjustHelper::SessionSuccessCallback(const AttributionSessionSuccess& sessionSuccessData) {
  constexpr eng::LogLevel level = eng::LogLevel::Info;
  eng::Log::Write(level, "Attribution session tracked:");
  LogField(level, "Message: ", sessionSuccessData.message);
  LogField(level, "Timestamp: ", sessionSuccessData.timestamp);
  LogField(level, "Adid: ", sessionSuccessData.adid);
  LogJson(level, sessionSuccessData.jsonResponse);
}

void AdjustHelper::SessionFailureCallback(const AttributionSessionFailure& sessionFailureData) {
  constexpr eng::LogLevel level = eng::LogLevel::Warning;
  eng::Log::Write(level, "Attribution session tracking failed:");
  LogField(level, "Message: ", sessionFailureData.message);
  LogField(level, "Timestamp: ", sessionFailureData.timestamp);
  LogField(level, "Adid: ", sessionFailureData.adid);
  LogJson(level, sessionFailureData.jsonResponse);
  LogWillRetry(level, sessionFailureData.willRetry);
}

void AdjustHelper::UseSdk(std::shared_ptr<AttributionSdk> sdk) {
  sdk_ = sdk ? std::move(sdk) : std::make_shared<DesktopAttributionSdk>();
}
