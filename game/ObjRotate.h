#pragma once
/// Spins its object about its own x axis.

#include "engine/scene/Component.h"

class ObjRotate : public eng::Component {
 public:
  float fspeed = 100;  // = 100  // degrees per second

  void OnStep() override;
};
