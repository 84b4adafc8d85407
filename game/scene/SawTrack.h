#pragma once
/// Keeps a saw's track (the red slot its blade runs in) still on the wall while the saw moves:
/// the track is a child of the moving saw and is shifted back by the saw's own travel.

#include "engine/scene/Component.h"

/// Places `objTrack` under the whole path firstX .. firstX + fdist of the saw's RepeatMove.
class SawTrack : public eng::Component {
 public:
  eng::Ref<eng::Object> objTrack;  // child of the saw, a unit box along x
  float fOverhang = 2;             // = 2  // the track reaches this far past each end (the blade's radius)

  /// Places the track after the saw has moved this frame.
  void OnLateStep() override;
  void OnEnable() override { OnLateStep(); }
};
