#pragma once
/// Shatters its object with the Breaker beside it on the first frame, and logs the break.

#include <string_view>

#include "engine/scene/Component.h"

/// Starts the Breaker of the same object on the first frame, as a routine of its own.
class BreakMe : public eng::Component {
 public:
  /// The line that `Breaked` writes (tests match it).
  static constexpr std::string_view kBreakedLine = "Breaked !!!";

  /// Starts the Breaker's SplitMesh under this component.
  void OnFirstFrame() override;
  /// Answers "Breaked" with the log line `kBreakedLine`.
  void OnMessage(std::string_view message) override;
  /// Writes `kBreakedLine`.
  void Breaked();
};
