#pragma once
/// The game-analytics SDK as the game uses it: one initialization, without arguments, after
/// which the SDK reports sessions by itself.

#include <memory>

namespace eng {
class World;
}  // namespace eng

/// The game-analytics SDK in use; its keys and build settings are its own. Each world's run has
/// its own, kept by its reporting service. Main thread only.
class AnalyticsSdk {
 public:
  virtual ~AnalyticsSdk() = default;

  /// The SDK of `world`: the desktop stand-in until another is installed.
  static AnalyticsSdk& Of(eng::World& world);
  /// Installs `sdk` in `world` (null restores the desktop stand-in).
  static void Install(eng::World& world, std::unique_ptr<AnalyticsSdk> sdk);

  /// Starts the analytics reporting.
  virtual void Initialize() = 0;
};
