#pragma once
/// A sound check for testers. It belongs to the debug console's namespace but lives with the
/// sound layer that it plays through, so that the console never needs the sound layer.

#include "engine/scene/Component.h"

namespace Tallwick::EasterEgg {

/// Plays the sound key "aa" on the SoundPlayer of its own object on its first frame.
class test : public eng::Component {
 public:
  void OnFirstFrame() override;
};

}  // namespace Tallwick::EasterEgg
