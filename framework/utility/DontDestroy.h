#pragma once
/// Keeps its own object alive across scene loads.

#include "engine/scene/Component.h"

namespace Tallwick::Utility {

/// Put on an object that must survive scene changes.
class DontDestroy : public eng::Component {
 public:
  void OnCreate() override;
};

}  // namespace Tallwick::Utility
