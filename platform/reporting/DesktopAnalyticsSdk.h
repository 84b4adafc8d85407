#pragma once
/// The game-analytics SDK of a desktop build: a stand-in that contacts no server.

#include "platform/reporting/AnalyticsSdk.h"

/// Logs each initialization and the session report it would send.
class DesktopAnalyticsSdk : public AnalyticsSdk {
 public:
  /// Logs that analytics started and what it would report.
  void Initialize() override;

  /// How many times it was initialized in this run (each game scene start initializes it).
  int InitializeCount() const { return iInitializeCount; }

 private:
  int iInitializeCount = 0;
};
