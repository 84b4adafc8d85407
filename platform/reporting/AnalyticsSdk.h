#pragma once
/// The game-analytics SDK as the game uses it: one initialization, without arguments, after
/// which the SDK reports sessions by itself.

#include <memory>

/// The game-analytics SDK in use; its keys and build settings are its own. Main thread only.
class AnalyticsSdk {
 public:
  virtual ~AnalyticsSdk() = default;

  /// The SDK in use: the desktop stand-in until another is installed.
  static AnalyticsSdk& Get();
  /// Installs `sdk` (null restores the desktop stand-in).
  static void Install(std::unique_ptr<AnalyticsSdk> sdk);

  /// Starts the analytics reporting.
  virtual void Initialize() = 0;
};
