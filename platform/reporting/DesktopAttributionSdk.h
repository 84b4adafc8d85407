#pragma once
/// The install-attribution SDK of a desktop build: a stand-in that reports the install, the
/// sessions and the tracked events through the reporting outbox, and logs what it reports.

#include <string>

#include "platform/reporting/AttributionSdk.h"

class ReportingService;

/// Checks the configuration as the service would (a malformed app token starts nothing), then
/// records the install (once per outbox) and the session, and every tracked event, in the
/// reporting outbox, which takes them only while reporting is permitted. Its messages go to the
/// configuration's log sink when one is set, otherwise to the log as information lines. The
/// app token appears only masked, and never in a record.
class DesktopAttributionSdk : public AttributionSdk {
 public:
  /// Reports to `reporting`, which outlives it.
  explicit DesktopAttributionSdk(ReportingService& reporting) : reporting_(&reporting) {}

  /// Starts the stand-in; logs why when the app token is missing or malformed.
  void Start(const AttributionConfig& config) override;
  /// Records the event; drops it with a warning when not started.
  void TrackEvent(const AttributionEvent& event) override;

  /// True once started with a well-formed app token.
  bool Running() const { return bRunning; }

 private:
  void Emit(const std::string& message) const;

  ReportingService* reporting_;
  AttributionConfig config_;
  bool bRunning = false;
};
