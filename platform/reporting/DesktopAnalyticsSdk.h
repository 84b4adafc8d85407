#pragma once
/// The game-analytics SDK of a desktop build: a stand-in that reports through the reporting
/// outbox.

#include "platform/reporting/AnalyticsSdk.h"

/// Logs each initialization and records a session start in the reporting outbox, which takes
/// it only while reporting is permitted.
class DesktopAnalyticsSdk : public AnalyticsSdk {
 public:
  /// Logs that analytics started and records the session start.
  void Initialize() override;

  /// How many times it was initialized in this run (each game scene start initializes it).
  int InitializeCount() const { return iInitializeCount; }

 private:
  int iInitializeCount = 0;
};
