#pragma once
/// The reported events as the outbox keeps them and a collector receives them: one JSON object
/// each, {"id": <32 hex digits>, "time": <UTC time>, "service": ..., "kind": ..., ...}.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

/// Builders of event records. Thread-safe.
class ReportingEvent {
 public:
  /// An event of `service` ("attribution", "analytics") and `kind` ("install", "session",
  /// "event", ...) with a fresh random id and the current time; the caller adds its own fields.
  static nlohmann::ordered_json Make(std::string_view service, std::string_view kind);
  /// A new event id: 128 random bits as 32 lower-case hex digits, for a collector to recognise
  /// an event that reaches it twice.
  static std::string NewId();
  /// The current UTC time as "YYYY-MM-DDTHH:MM:SS.mmmZ".
  static std::string UtcNow();
};
