#pragma once
/// Shatters its object's mesh into one small physics body per triangle, the flecks.

#include <memory>

#include "breaking/PhysicsMaterial.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

/// Turns every triangle of the object's mesh into a fleck that is blown away from the object
/// and vanishes after TimeDestroy seconds. The object itself stays, hidden, with its collider
/// off. Main thread only, inside a timed routine.
class Breaker : public eng::Component {
 public:
  float MinSize = 0.2f;           // = 0.2  // collider thickness along an axis where a fleck is flat
  float ExplostionForce = 10.0f;  // = 10   // strength of the push on each fleck
  float ExplotionRadius = 10.0f;  // = 10   // radius of that push
  float TimeDestroy = 5.0f;       // = 5    // lifetime of each fleck in seconds
  PhysicsMaterialPtr Physic;      // friction and bounce of each fleck's collider; none: defaults
  eng::Vec3 myscale{};            // the object's local scale at its first frame, given to flecks
  std::shared_ptr<eng::Random> random;  // = none // draws the push centres; none: the world's generator

  /// The break as a timed routine, not started: flecks, then "Breaked" upwards, the renderer
  /// off, and one second of waiting.
  eng::Routine SplitMesh();
  /// Starts SplitMesh on this breaker.
  void JustBreak();

  /// Takes the object's local scale for the flecks.
  void OnFirstFrame() override;
};
