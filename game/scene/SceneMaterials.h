#pragma once
/// The shared materials of the game scene, made once per scene build and handed to the model
/// builders (templates keep their own shared copies, so instances made later look the same),
/// with the few meshes that many models draw alike.

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

/// Every material the scene's models use, by role, and the meshes they share.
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

  // Meshes drawn by many models, one copy each for the whole scene: nothing cuts or changes
  // them (the mesh destroyer works on branches and saw blades only).
  eng::MeshPtr starSpin;  // the spinning body of every plain star, loose or on an obstacle
  eng::MeshPtr axe[4];    // the axe of each band, in the hands and on the ground
};
