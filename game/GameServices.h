#pragma once
/// The outside services the stage flow reports to: game analytics and install attribution.
/// The default does nothing; the reporting layer installs the real one.

#include <memory>
#include <string_view>

class GameServices {
 public:
  virtual ~GameServices() = default;

  /// The services in use (a do-nothing one until another is installed).
  static GameServices& Get();
  /// Installs `services` (null restores the do-nothing one).
  static void Install(std::unique_ptr<GameServices> services);

  /// Starts the game-analytics reporting (the first frame of the game scene).
  virtual void InitializeAnalytics() {}
  /// True once the attribution reporting has been started.
  virtual bool IsAttributionInitialized() const { return bAttributionInitialized; }
  /// Starts the install-attribution reporting with the build's app token, production phase.
  virtual void InitializeAttribution() { bAttributionInitialized = true; }

 protected:
  bool bAttributionInitialized = false;
};
