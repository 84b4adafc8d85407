#pragma once
/// The game-analytics SDK of a desktop build: a stand-in that reports through the reporting
/// outbox.

#include "platform/reporting/AnalyticsSdk.h"

class ReportingService;

/// Logs each initialization and records a session start in the reporting outbox, which takes
/// it only while reporting is permitted.
class DesktopAnalyticsSdk : public AnalyticsSdk {
 public:
  /// Reports to `reporting`, which outlives it.
  explicit DesktopAnalyticsSdk(ReportingService& reporting) : reporting_(&reporting) {}

  /// Logs that analytics started and records the session start.
  void Initialize() override;

  /// How many times it was initialized in this run (each game scene start initializes it).
  int InitializeCount() const { return iInitializeCount; }

 private:
  ReportingService* reporting_;
  int iInitializeCount = 0;
};
