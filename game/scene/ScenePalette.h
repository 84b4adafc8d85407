#pragma once
/// The colours of the game scene in one place. Hazards own the hot colours (saw red, the
/// giant's orange hands and warnings), pick-ups the warm gold and the rarer cyan, the player's
/// character the purple that nothing else uses; the wall and the ground stay calm and darker.

#include "engine/core/Math.h"

/// Named colours of the scene's models, effects and user interface.
struct ScenePalette {
  // Sky, fog and light (applied when a window draws the scene).
  static constexpr eng::Color kSkyTop = eng::Color::Hex(0x4F86D2);
  static constexpr eng::Color kSkyHorizon = eng::Color::Hex(0xEFD9BE);
  static constexpr eng::Color kSkyGround = eng::Color::Hex(0x9AA58E);
  static constexpr eng::Color kLight = eng::Color::Hex(0xFFF1DC);
  static constexpr eng::Color kAmbientSky = eng::Color::Hex(0x7A8499);
  static constexpr eng::Color kAmbientGround = eng::Color::Hex(0x4A4440);

  // The stage: wall, ground, the giant's house, the tree.
  static constexpr eng::Color kWall = eng::Color::Hex(0x5A6373);
  static constexpr eng::Color kWallTop = eng::Color::Hex(0x7C8A5E);  // moss on the wall's top
  static constexpr eng::Color kGround = eng::Color::Hex(0x6E8F43);
  static constexpr eng::Color kHouseWall = eng::Color::Hex(0xD8C6A0);
  static constexpr eng::Color kHouseRoof = eng::Color::Hex(0x2E5D6A);
  static constexpr eng::Color kHouseDoor = eng::Color::Hex(0x5B3B22);
  static constexpr eng::Color kHouseWindow = eng::Color::Hex(0xFFE3A0);
  static constexpr eng::Color kTreeBark = eng::Color::Hex(0x6E4424);
  static constexpr eng::Color kTreeLeaves = eng::Color::Hex(0x3F8E3B);
  static constexpr eng::Color kTreeLeavesLight = eng::Color::Hex(0x5CAA45);

  // Hazards.
  static constexpr eng::Color kSawSteel = eng::Color::Hex(0xD9E0E8);
  static constexpr eng::Color kSawTeeth = eng::Color::Hex(0xFF2A1E);
  static constexpr eng::Color kSawTrack = eng::Color::Hex(0xC8121A);
  static constexpr eng::Color kHand = eng::Color::Hex(0xFF7A00);  // giant's hands, hand traps, warnings
  static constexpr eng::Color kBranch = eng::Color::Hex(0x7E4C26);
  static constexpr eng::Color kBranchDark = eng::Color::Hex(0x5A3418);
  static constexpr eng::Color kBranchLeaves = eng::Color::Hex(0x4D9A3A);

  // Pick-ups.
  static constexpr eng::Color kStar = eng::Color::Hex(0xFFC42B);
  static constexpr eng::Color kStarGlow = eng::Color::Hex(0x5A3C00);
  static constexpr eng::Color kSpecialStar = eng::Color::Hex(0x30F0FF);
  static constexpr eng::Color kSpecialStarGlow = eng::Color::Hex(0x127C90);

  // The player's character (both models keep the suit colour).
  static constexpr eng::Color kCharSuit = eng::Color::Hex(0x8D45FF);
  static constexpr eng::Color kCharSkin = eng::Color::Hex(0xF2C39B);
  static constexpr eng::Color kCharDark = eng::Color::Hex(0x2A2340);
  static constexpr eng::Color kCharHelmet = eng::Color::Hex(0xF4F4FA);
  static constexpr eng::Color kCharHood = eng::Color::Hex(0x3B2A6E);

  // The giant.
  static constexpr eng::Color kGiantSkin = eng::Color::Hex(0x8E9F78);
  static constexpr eng::Color kGiantCloth = eng::Color::Hex(0x6B4A2E);
  static constexpr eng::Color kGiantBelt = eng::Color::Hex(0x3A2A1C);
  static constexpr eng::Color kGiantEye = eng::Color::Hex(0xFFF4C8);

  // Axes: the head grows and brightens with the band.
  static constexpr eng::Color kAxeHandle = eng::Color::Hex(0x8B5A2B);
  static constexpr eng::Color kAxeHead0 = eng::Color::Hex(0x8E959C);
  static constexpr eng::Color kAxeHead1 = eng::Color::Hex(0xD5DCE4);
  static constexpr eng::Color kAxeHead2 = eng::Color::Hex(0x9FD0FF);
  static constexpr eng::Color kAxeHead3 = eng::Color::Hex(0x4FB8FF);
  static constexpr eng::Color kAxeGlow3 = eng::Color::Hex(0x1E5F9A);

  // Effects.
  static constexpr eng::Color kLightning = eng::Color::Hex(0x5CC2FF);
  static constexpr eng::Color kHitSpark = eng::Color::Hex(0xFF4A2E);
  static constexpr eng::Color kChopSpark = eng::Color::Hex(0xFFD27A);
  static constexpr eng::Color kPortalGold = eng::Color::Hex(0xFFD23F);

  // User interface.
  static constexpr eng::Color kUiText = eng::Color::Hex(0xFFFFFF);
  static constexpr eng::Color kUiTextDark = eng::Color::Hex(0x1C1A24);
  static constexpr eng::Color kUiShade = eng::Color(0.06f, 0.07f, 0.11f, 0.72f);
  static constexpr eng::Color kUiBarBack = eng::Color(0.05f, 0.06f, 0.09f, 0.8f);
  static constexpr eng::Color kUiAxeFill = kStar;
  static constexpr eng::Color kUiTreeFill = eng::Color::Hex(0x63D04A);
  static constexpr eng::Color kUiLocationFill = kCharSuit;
  static constexpr eng::Color kUiButton = eng::Color::Hex(0xFFB020);
  static constexpr eng::Color kUiButtonGo = eng::Color::Hex(0x4FD27A);
  static constexpr eng::Color kUiButtonRetry = eng::Color::Hex(0xFF8A3D);
  static constexpr eng::Color kUiTool = eng::Color(0.2f, 0.22f, 0.3f, 0.78f);
  static constexpr eng::Color kUiEditorPanel = eng::Color(0.08f, 0.09f, 0.13f, 0.86f);
  static constexpr eng::Color kUiEditorButton = eng::Color::Hex(0x3D5A80);
  static constexpr eng::Color kUiEditorArm = eng::Color::Hex(0xB5523B);
  static constexpr eng::Color kUiInput = eng::Color::Hex(0xF2F2F2);
};
