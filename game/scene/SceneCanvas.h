#pragma once
/// The two canvases of the game scene, laid out for the 750 x 1334 portrait reference screen:
/// the in-game canvas (HUD, prompts, gauges, countdown, result screens and the test panel) and
/// the level editor's canvas (its buttons and input fields), which starts hidden.

#include <vector>

#include "engine/ui/Sprite.h"

namespace eng {
class Object;
class World;
}  // namespace eng

class DataMgr;
class GameManager;
class Maptools;

/// Builders of the scene's canvases.
class SceneCanvas {
 public:
  /// The countdown's number sprites in display order: "5" down to "0".
  static std::vector<eng::Sprite> CountdownNumbers();

  /// Builds the in-game canvas and sets every user-interface reference of `gm` and the two
  /// counter labels of `data`; buttons and sliders call the game's operations.
  static eng::Object* BuildInGame(eng::World& world, GameManager& gm, DataMgr& data);
  /// Builds the editor canvas, hidden, and sets every panel field and label of `tools`. Every
  /// button carries the name of its editor operation as its handler.
  static eng::Object* BuildEditor(eng::World& world, Maptools& tools);
};
