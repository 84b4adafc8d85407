#pragma once
/// The shared materials of the game scene, made once per scene build and handed to the model
/// builders (templates keep their own shared copies, so instances made later look the same).

#include "engine/render/Material.h"

/// Every material the scene's models use, by role.
class SceneMaterials {
 public:
  /// Makes all materials from the scene palette.
  SceneMaterials();

  /// A flat-shaded matte material of `color`.
  static eng::MaterialPtr Flat(eng::Color color, const char* name);
  /// A material that also gives off `glow`.
  static eng::MaterialPtr Glowing(eng::Color color, eng::Color glow, const char* name);
  /// A see-through material (alpha below 1) that ignores the light.
  static eng::MaterialPtr Clear(eng::Color color, const char* name);

  eng::MaterialPtr wall, wallTop, ground, houseWall, houseRoof, houseDoor, houseWindow, bark, leaves, leavesLight;
  eng::MaterialPtr sawSteel, sawTeeth, sawTrack, sawGuide, hand, handTrapArea, warningStripe, moveGuide;
  eng::MaterialPtr branch, branchLeaves, star, specialStar, specialHalo;
  eng::MaterialPtr charSuit, charSkin, charDark, charHelmet, charHood;
  eng::MaterialPtr giantSkin, giantCloth, giantBelt, giantEye;
  eng::MaterialPtr axeHandle, axeHead[4];
};
