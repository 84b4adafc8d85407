#pragma once
/// The particle effects of the game scene: bursts that restart when their object is shown again
/// (pick-ups, hits, chips) and glows that loop while their object is shown.

#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Template.h"

namespace eng {
class Object;
class World;
}  // namespace eng

/// Builders of the scene's effects; each makes one object with a ParticleEmitter.
class SceneEffects {
 public:
  /// A burst of star-coloured sparks, made where a star shatters.
  static eng::Template StarBurstTemplate();
  /// Gold sparkles around the character when it takes a star.
  static eng::Object* StarPickup(eng::World& world, eng::Object* parent, std::string name, eng::Vec3 localPosition);
  /// A red flash of sparks where the character breaks an obstacle.
  static eng::Object* RoundHitRed(eng::World& world, eng::Object* parent, eng::Vec3 localPosition);
  /// Sparks and chips where the axe bites into the tree.
  static eng::Object* ChopHit(eng::World& world, eng::Object* parent, std::string name, eng::Vec3 localPosition);
  /// The blue crackle around a character model while the axe gauge is full.
  static eng::Object* LightningOrb(eng::World& world, eng::Object* parent, std::string name, eng::Vec3 localPosition);
  /// A bright column of sparks around the character while the gauge is full.
  static eng::Object* FullGauge(eng::World& world, eng::Object* parent, std::string name, eng::Vec3 localPosition);
  /// A gold ring of light rising from the ground.
  static eng::Object* GoldPortal(eng::World& world, eng::Object* parent, std::string name, eng::Vec3 localPosition);
  /// The cyan glimmer of a special star.
  static eng::Object* SpecialGlow(eng::World& world, eng::Object* parent, eng::Vec3 localPosition);
};
