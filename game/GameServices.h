#pragma once
/// The outside services the stage flow reports to: game analytics and install attribution.
/// By default they reach the platform's reporting (`AnalyticsSdk`, `AdjustHelper`) through the
/// privacy gate (`ReportingService`): a start that the gate withholds waits for the player's
/// answer to the age question. Another implementation can be installed in their place.

#include <memory>
#include <string_view>

class GameServices {
 public:
  virtual ~GameServices() = default;

  /// The services in use (the platform's reporting until another is installed).
  static GameServices& Get();
  /// Installs `services` (null restores the platform's reporting).
  static void Install(std::unique_ptr<GameServices> services);

  /// Starts the game-analytics reporting (the first frame of the game scene).
  virtual void InitializeAnalytics();
  /// True once the attribution reporting has been started.
  virtual bool IsAttributionInitialized() const;
  /// Starts the install-attribution reporting with the build's app token, production phase.
  virtual void InitializeAttribution();
};
