#pragma once
/// The plain records that pass between the attribution wrapper and the install-attribution
/// SDK: the start configuration, a tracked event, and the payloads of the SDK's handler calls.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

/// The attribution service's environment: test traffic or the live app.
enum class AttributionEnvironment { Sandbox, Production };

/// How much the SDK writes to its log sink; the values are the SDK's own level numbers.
enum class AttributionLogLevel : std::int32_t { Verbose = 1, Suppress = 7 };

/// The SDK's report that an event reached the service. Any text field may be absent.
struct AttributionEventSuccess {
  std::optional<std::string> message{};
  std::optional<std::string> timestamp{};
  std::optional<std::string> adid{};  // the device's advertising id
  std::optional<std::string> eventToken{};
  std::optional<std::string> callbackId{};
  std::optional<nlohmann::ordered_json> jsonResponse{};
};

/// The SDK's report that an event did not reach the service.
struct AttributionEventFailure {
  std::optional<std::string> message{};
  std::optional<std::string> timestamp{};
  std::optional<std::string> adid{};
  std::optional<std::string> eventToken{};
  std::optional<std::string> callbackId{};
  std::optional<nlohmann::ordered_json> jsonResponse{};
  bool willRetry = false;
};

/// The SDK's report that a session reached the service.
struct AttributionSessionSuccess {
  std::optional<std::string> message{};
  std::optional<std::string> timestamp{};
  std::optional<std::string> adid{};
  std::optional<nlohmann::ordered_json> jsonResponse{};
};

/// The SDK's report that a session did not reach the service.
struct AttributionSessionFailure {
  std::optional<std::string> message{};
  std::optional<std::string> timestamp{};
  std::optional<std::string> adid{};
  std::optional<nlohmann::ordered_json> jsonResponse{};
  bool willRetry = false;
};

/// What the SDK is started with. The sink and the handlers are set in the sandbox only; the SDK
/// calls them on the main thread, and may keep them for the rest of the run.
struct AttributionConfig {
  std::string appToken{};  // a secret of the build: never logged in full
  AttributionEnvironment environment = AttributionEnvironment::Production;
  bool allowSuppressLogLevel = false;  // lets `Suppress` silence the SDK entirely
  AttributionLogLevel logLevel = AttributionLogLevel::Suppress;
  std::function<void(const std::string&)> logDelegate{};  // receives each SDK log message
  std::function<void(const AttributionEventSuccess&)> eventSuccessDelegate{};
  std::function<void(const AttributionEventFailure&)> eventFailureDelegate{};
  std::function<void(const AttributionSessionSuccess&)> sessionSuccessDelegate{};
  std::function<void(const AttributionSessionFailure&)> sessionFailureDelegate{};
  std::string receiverName{};  // the scene object through which the handler calls arrive
};

/// An event to track, made from its event token; never carries a purchase receipt.
struct AttributionEvent {
  std::string eventToken{};
};
