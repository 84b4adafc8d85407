#pragma once
/// Moves a saw back and forth along its path while the play view is on.

#include "engine/scene/Component.h"

class RepeatMove : public eng::Component {
 public:
  float fdist = 10;       // = 10  // travel width in world units
  float fspeed = 10;      // = 10  // world units per second (set to 10 again on the first frame)
  float firstX = 0;       // x at which the travel starts
  float fTime = 0;        // the saw's own clock in seconds
  bool bReverse = false;  // starts at the far end and moves back first

  /// Moves the saw (and, inversely, its guide box) to the starting end of its travel.
  void SetSawReverse();
  /// Moves the saw `shift` along x in the world and its guide box back by as much, so that
  /// the guide stays where it was.
  void ShiftAlongPath(float shift);

  void OnFirstFrame() override;
  void OnStep() override;
};
