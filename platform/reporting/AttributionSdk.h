#pragma once
/// The install-attribution SDK as the wrapper uses it: start once with a configuration, then
/// track events. The SDK reports installs and sessions by itself once started.

#include "platform/reporting/AttributionRecords.h"

/// The operations of the install-attribution SDK. Main thread only.
class AttributionSdk {
 public:
  virtual ~AttributionSdk() = default;

  /// Starts reporting with `config` (its log level already set).
  virtual void Start(const AttributionConfig& config) = 0;
  /// Tracks one event.
  virtual void TrackEvent(const AttributionEvent& event) = 0;
};
