#pragma once
/// Spins its object about its own x axis.

#include <cstdint>

#include "engine/scene/Component.h"

class ObjRotate : public eng::Component {
 public:
  float fspeed = 100;  // = 100  // degrees per second

  /// Applies the turns held back while nothing drew the world (see OnStep), one frame's turn
  /// at a time, so that the rotation comes out bit for bit as if each frame had turned it. Code
  /// that reads the spinning object's pose headless (a break cutting it) calls this first.
  void CatchUp();

  /// Turns by this frame's angle. In a world that nothing draws the spin is a picture no one
  /// sees: the turns are only counted until `CatchUp`, a drawn frame or a change of angle (they
  /// stay counted while the object is switched off: nothing else sets a spinner's rotation).
  void OnStep() override;

 private:
  int iPending = 0;               // frames whose turn is held back
  std::uint32_t iPendingBits = 0;  // the bits of their angle (they all turn by the same one)
};
