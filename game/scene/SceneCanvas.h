#pragma once
/// The two canvases of the game scene, laid out for the 750 x 1334 portrait reference screen:
/// the in-game canvas (HUD, prompts, gauges, countdown, result screens and the test panel). The
/// level editor's canvas (editor/EditorCanvas.h) is fitted the same way.

#include <vector>

#include "engine/ui/Sprite.h"

namespace eng {
class Object;
class World;
}  // namespace eng

class DataMgr;
class GameManager;

/// Builders of the scene's canvases.
class SceneCanvas {
 public:
  /// The countdown's number sprites in display order: "5" down to "0".
  static std::vector<eng::Sprite> CountdownNumbers();

  /// Builds the in-game canvas and sets every user-interface reference of `gm` and the two
  /// counter labels of `data`; buttons and sliders call the game's operations.
  static eng::Object* BuildInGame(eng::World& world, GameManager& gm, DataMgr& data);
  /// Reference pixels at the top and bottom of the screen (notch, home bar) that hold nothing.
  static constexpr float kSafeMargin = 60;
  /// Fits `canvas` to the device's screen and returns the element that its content goes in: the
  /// safe area, over the picture of the fitted cameras.
  static eng::Object* FitToScreen(eng::World& world, eng::Object* canvas);
};
