#pragma once
/// Spawns a particle effect where its object is when something below it breaks.

#include <string_view>

#include "engine/scene/Component.h"
#include "engine/scene/Template.h"

/// Answers the "Breaked" message of its object or of any descendant with a short-lived effect.
class ParticleBreak : public eng::Component {
 public:
  eng::Template ParticleObj;     // the effect to spawn; none (invalid): no effect
  float TimeOfParticle = 10.0f;  // = 10  // lifetime of the spawned effect in seconds

  /// Answers "Breaked".
  void OnMessage(std::string_view message) override;
  /// Spawns the effect at this object's world position, unrotated, for TimeOfParticle seconds.
  void Breaked();
};
