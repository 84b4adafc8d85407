#pragma once
/// The characters of the game scene: the two models of the player's character with their
/// controllers and axes, the giant with its controller, and the giant's swinging hands.

#include <array>
#include <string>

#include "engine/core/Math.h"
#include "game/scene/SceneMaterials.h"

namespace eng {
class Animator;
class Object;
class World;
}  // namespace eng

/// Builders of the scene's characters.
class SceneCharacters {
 public:
  /// One model of the player's character.
  struct FlyChar {
    eng::Object* model = nullptr;        // the model root: its controller and its tilt
    eng::Animator* animator = nullptr;   // states "IDLE" .. "WINPOSE" following "state"
    std::array<eng::Object*, 4> axes{};  // bands 0 to 3, in the right hand; only band 0 shows
    eng::Object* lightning = nullptr;    // the full-gauge crackle, hidden
  };

  /// The giant: its model and its controller.
  struct Giant {
    eng::Object* model = nullptr;
    eng::Animator* animator = nullptr;
  };

  /// Builds model `variant` (0 a helmeted runner, 1 a hooded one; both in the character's
  /// purple) under `parent`, its pivot at the feet, facing the camera (yaw 180).
  static FlyChar BuildFlyChar(eng::World& world, eng::Object* parent, int variant, const SceneMaterials& mats);
  /// Builds the giant's model under `parent` (its pivot at the feet, facing +z).
  static Giant BuildGiantModel(eng::World& world, eng::Object* parent, const SceneMaterials& mats);
  /// Builds the giant's pair of swinging hands: pivot at the shoulders, the arms hanging down
  /// `reach` units to the hands at local rotation 0, so that the swing from (90, 0, 0) to
  /// (0, 0, 0) brings them down onto a point `reach` below the pivot. Tagged "MONSTERHAND",
  /// with a trigger box around the hands.
  static eng::Object* BuildMonsterHands(eng::World& world, const SceneMaterials& mats, float reach);
  /// The dropped axe of a failure: lying flat, so that a yaw alone turns it on the ground.
  static eng::Object* BuildDroppedAxe(eng::World& world, const SceneMaterials& mats, int band, float scale);
};
