#pragma once
/// Pulls a user-interface rectangle onto the screen's safe area.

#include "engine/scene/Component.h"

/// Needs an eng::RectTransform on the same object; acts once, at creation. With zero offsets
/// and size delta, the rectangle then covers exactly the safe area.
class SafeArea : public eng::Component {
 public:
  /// Sets the anchors to the safe area's corners as fractions of the screen.
  void OnCreate() override;
};
