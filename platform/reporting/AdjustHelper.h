#pragma once
/// The app's wrapper around the install-attribution SDK: starts it once per run when the
/// network is reachable, and tracks named events through the event token table.

#include <cstdint>
#include <memory>
#include <string>

#include "framework/utility/Singleton.h"
#include "platform/reporting/AdjustDataManager.h"
#include "platform/reporting/AttributionSdk.h"

/// Created on first use and kept across scene loads. Main thread only.
class AdjustHelper : public Tallwick::Utility::Singleton<AdjustHelper> {
 public:
  /// Which environment of the attribution service the SDK reports to.
  enum class Phase : std::int32_t { Sandbox = 0, Production = 1 };

  /// Uses the desktop stand-in SDK until `UseSdk` gives another.
  AdjustHelper();

  /// True once the SDK has been started; never goes back.
  bool Initalized() const { return initalized; }
  /// The event token table.
  const AdjustDataManager& DataManager() const { return adjustDataManager; }
  /// The event token table, for filling it (`LoadJson`).
  AdjustDataManager& DataManager() { return adjustDataManager; }

  /// Starts the SDK with `appToken` in `phase`, unless the network is not reachable at all (a
  /// later call tries again) or the phase is unknown. The sandbox phase logs everything the SDK
  /// says and registers the four handlers; production suppresses the SDK's log.
  void Initalize(const std::string& appToken, Phase phase);
  /// Tracks the event of `spotName` and `type` when started and the table has a token for it;
  /// otherwise sends and logs nothing.
  void TrackEvent(const std::string& spotName, std::int32_t type);

  /// Sandbox handler: logs an event that reached the service.
  void EventSuccessCallback(const AttributionEventSuccess& eventSuccessData);
  /// Sandbox handler: logs an event that did not reach the service.
  void EventFailureCallback(const AttributionEventFailure& eventFailureData);
  /// Sandbox handler: logs a session that reached the service.
  void SessionSuccessCallback(const AttributionSessionSuccess& sessionSuccessData);
  /// Sandbox handler: logs a session that did not reach the service.
  void SessionFailureCallback(const AttributionSessionFailure& sessionFailureData);

  /// Replaces the SDK (tests, another platform); takes effect at the next start or event.
  void UseSdk(std::shared_ptr<AttributionSdk> sdk);
  /// The SDK in use.
  AttributionSdk& Sdk() const;

 private:
  bool initalized = false;
  AdjustDataManager adjustDataManager;
  mutable std::shared_ptr<AttributionSdk> sdk_;  // null until first used: the desktop stand-in
};
