#pragma once
/// A sound check for testers.

#include "engine/scene/Component.h"

namespace Tallwick::EasterEgg {

/// Plays the sound key "aa" on the SoundPlayer of its own object on its first frame.
class test : public eng::Component {
 public:
  void OnFirstFrame() override;
};

}  // namespace Tallwick::EasterEgg
