#pragma once
/// The install-attribution SDK of a desktop build: a stand-in that contacts no server and
/// writes what it would report to the log.

#include <string>

#include "platform/reporting/AttributionSdk.h"

/// Checks the configuration as the service would (a malformed app token starts nothing), then
/// logs the install and session reports it would send and every tracked event. Its messages go
/// to the configuration's log sink when one is set, otherwise to the log as information lines.
/// The app token appears only masked.
class DesktopAttributionSdk : public AttributionSdk {
 public:
  /// Starts the stand-in; logs why when the app token is missing or malformed.
  void Start(const AttributionConfig& config) override;
  /// Logs the event it would send; drops it with a warning when not started.
  void TrackEvent(const AttributionEvent& event) override;

  /// True once started with a well-formed app token.
  bool Running() const { return bRunning; }

 private:
  void Emit(const std::string& message) const;

  AttributionConfig config_;
  bool bRunning = false;
};
