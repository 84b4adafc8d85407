#pragma once
/// The sample console with forty test buttons.

#include "framework/console/EasterEgg.h"

namespace Tallwick::EasterEgg {

/// Ten rows of a normal, a warning and an error message button and a text-field button.
class EasterEggDemo : public EasterEgg {
 protected:
  void SetEasterEggButtons() override;
};

}  // namespace Tallwick::EasterEgg
