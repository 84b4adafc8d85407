/*
 * Builds the scene's palette-coloured materials and the star and axe meshes that models share.
 * Three factories set the base look: Flat for lit surfaces, Glowing for Flat plus emission, and
 * Clear for unlit overlays. The constructor calls them once per role and then adjusts patterns and
 * specular on the results. Since the members are pointers, a later change to one shows on every
 * model that holds it.
 */
#include "game/scene/SceneMaterials.h"

#include "game/scene/SceneMeshes.h"
#include "game/scene/ScenePalette.h"

using P = ScenePalette;

eng::MaterialPtr SceneMaterials::Flat(eng::Color color, const char* name) {
  auto m = eng::Material::Create(color, name);
  m->bFlat = true;
  return m;
}

// Starts from Flat, so a glowing material is flat-shaded too; the glow is added to its colour, not
// used in place of it.
eng::MaterialPtr SceneMaterials::Glowing(eng::Color color, eng::Color glow, const char* name) {
  auto m = Flat(color, name);
  m->emission = glow;
  return m;
}

// Goes around Flat, since shading has no effect on an unlit surface. The transparency comes only
// from the alpha of the colour passed in.
eng::MaterialPtr SceneMaterials::Clear(eng::Color color, const char* name) {
  auto m = eng::Material::Create(color, name);
  m->bUnlit = true;
  return m;
}

SceneMaterials::SceneMaterials() {
  // The wall's courses of stone run across the fall, so the eye feels the speed.
  wall = Flat(P::kWall, "Wall");
  // Adjustments must follow the factory call, because the pointer is null until then.
  wall->pattern = eng::MaterialPattern::Stripes;
  wall->fPatternScale = 0.45f;
  wall->fPatternStrength = 0.14f;
  wallTop = Flat(P::kWallTop, "WallTop");
  wallTop->pattern = eng::MaterialPattern::Noise;
  wallTop->fPatternScale = 0.2f;
  wallTop->fPatternStrength = 0.16f;
  ground = Flat(P::kGround, "Ground");
  ground->pattern = eng::MaterialPattern::Noise;
  ground->fPatternScale = 0.25f;
  ground->fPatternStrength = 0.12f;
  houseWall = Flat(P::kHouseWall, "HouseWall");
  houseRoof = Flat(P::kHouseRoof, "HouseRoof");
  houseDoor = Flat(P::kHouseDoor, "HouseDoor");
  houseWindow = Glowing(P::kHouseWindow, eng::Color::Hex(0x6A5020), "HouseWindow");
  bark = Flat(P::kTreeBark, "Bark");
  bark->pattern = eng::MaterialPattern::Noise;
  bark->fPatternScale = 1.2f;
  leaves = Flat(P::kTreeLeaves, "Leaves");
  leavesLight = Flat(P::kTreeLeavesLight, "LeavesLight");

  sawSteel = Flat(P::kSawSteel, "SawSteel");
  sawSteel->fSpecular = 0.6f;
  sawTeeth = Glowing(P::kSawTeeth, eng::Color::Hex(0x400604), "SawTeeth");
  sawTrack = Flat(P::kSawTrack, "SawTrack");
  sawGuide = Clear({P::kSawTeeth.r, P::kSawTeeth.g, P::kSawTeeth.b, 0.35f}, "SawGuide");
  hand = Glowing(P::kHand, eng::Color::Hex(0x3A1800), "Hand");
  // Takes the hand's own red, green and blue with a low alpha, so a palette change recolours the
  // hand, this area and the warning stripe together.
  handTrapArea = Clear({P::kHand.r, P::kHand.g, P::kHand.b, 0.16f}, "HandTrapArea");
  warningStripe = Clear({P::kHand.r, P::kHand.g, P::kHand.b, 0.42f}, "WarningStripe");
  moveGuide = Clear({1, 1, 1, 0.35f}, "MoveGuide");

  branch = Flat(P::kBranch, "Branch");
  branch->pattern = eng::MaterialPattern::Stripes;
  branch->fPatternScale = 2.0f;
  branch->fPatternStrength = 0.18f;
  branchLeaves = Flat(P::kBranchLeaves, "BranchLeaves");
  star = Glowing(P::kStar, P::kStarGlow, "Star");
  star->fSpecular = 0.4f;
  specialStar = Glowing(P::kSpecialStar, P::kSpecialStarGlow, "SpecialStar");
  specialStar->fSpecular = 0.5f;
  specialHalo = Clear({P::kSpecialStar.r, P::kSpecialStar.g, P::kSpecialStar.b, 0.28f}, "SpecialHalo");

  charSuit = Flat(P::kCharSuit, "CharSuit");
  charSkin = Flat(P::kCharSkin, "CharSkin");
  charDark = Flat(P::kCharDark, "CharDark");
  charHelmet = Flat(P::kCharHelmet, "CharHelmet");
  charHood = Flat(P::kCharHood, "CharHood");

  giantSkin = Flat(P::kGiantSkin, "GiantSkin");
  giantCloth = Flat(P::kGiantCloth, "GiantCloth");
  giantBelt = Flat(P::kGiantBelt, "GiantBelt");
  giantEye = Glowing(P::kGiantEye, eng::Color::Hex(0x505030), "GiantEye");

  axeHandle = Flat(P::kAxeHandle, "AxeHandle");
  // Index is the axe band, as for the meshes below. The heads get shinier with each band, from no
  // specular set here on band 0 to 0.7 on band 3, and bands 2 and 3 also glow.
  axeHead[0] = Flat(P::kAxeHead0, "AxeHead0");
  axeHead[1] = Flat(P::kAxeHead1, "AxeHead1");
  axeHead[1]->fSpecular = 0.5f;
  axeHead[2] = Glowing(P::kAxeHead2, eng::Color::Hex(0x10283A), "AxeHead2");
  axeHead[2]->fSpecular = 0.6f;
  axeHead[3] = Glowing(P::kAxeHead3, P::kAxeGlow3, "AxeHead3");
  axeHead[3]->fSpecular = 0.7f;

  starSpin = SceneMeshes::SpinStar(1.0f, 0.34f);
  // Axe merges a new mesh on every call, so keeping the four results here is what lets models
  // share them. It clamps its band to 0 to 3, so a longer loop would only repeat the last axe and
  // overrun the array.
  for (int band = 0; band < 4; ++band) axe[band] = SceneMeshes::Axe(band);
}
