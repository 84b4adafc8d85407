#pragma once
/// The outside services the stage flow reports to: game analytics and install attribution.
/// By default they reach the platform's reporting of their world (`AnalyticsSdk`,
/// `AdjustHelper`) through its privacy gate (`ReportingService`): a start that the gate
/// withholds waits for the player's answer to the age question. Another implementation can be
/// given to a world in their place (`GameRun::SetServices`).

namespace eng {
class World;
}  // namespace eng

class GameServices {
 public:
  /// The platform's reporting of `world`, which outlives the services.
  explicit GameServices(eng::World& world) : world_(&world) {}
  virtual ~GameServices() = default;

  /// Starts the game-analytics reporting (the first frame of the game scene).
  virtual void InitializeAnalytics();
  /// True once the attribution reporting has been started.
  virtual bool IsAttributionInitialized() const;
  /// Starts the install-attribution reporting with the build's app token, production phase.
  virtual void InitializeAttribution();

 private:
  eng::World* world_;
};
