#pragma once
/// Draws the user interface of a world into an ImGui draw list: every canvas's images, labels
/// and input fields, and the labels placed in the 3D scene. Internal to the GUI system.

#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/UiLayout.h"

struct ImDrawList;

namespace eng {

class Canvas;
class GuiFonts;
class TextMeshLabel;
class World;

/// The game viewport in ImGui's coordinates (window points, y down) and the game screen that
/// maps onto it.
struct GuiViewport {
  float fLeft = 0, fTop = 0, fWidth = 0, fHeight = 0;  ///< the letter-boxed game rectangle
  Vec2 vScreen{750, 1334};                             ///< game screen size in pixels
  float fPixelScale = 1;                               ///< drawable pixels per point
};

/// What a world's user interface shows in a frame, gathered once for the glyphs and the
/// drawing. Its pointers hold while the world is not changed: gather it for one frame's use.
struct GuiScene {
  struct CanvasElements {
    Canvas* canvas = nullptr;
    std::vector<UiElement> elements;  ///< the canvas's tree in draw order
  };
  std::vector<CanvasElements> canvases;     ///< in draw order
  std::vector<TextMeshLabel*> worldLabels;  ///< the labels placed in the 3D scene
};

/// Paints a world's user interface. Holds no state between frames.
class CanvasPainter {
 public:
  /// A painter that takes its fonts from `fonts`.
  explicit CanvasPainter(GuiFonts& fonts) : fonts_(fonts) {}

  /// The canvases of `world` in draw order with their elements, and its 3D scene's labels.
  static GuiScene Gather(World& world);
  /// Asks the fonts for every character that the visible texts of `scene` show.
  void RequireGlyphs(const GuiScene& scene);
  /// Draws the 3D scene's labels (where `world`'s main camera sees them), then the canvases in
  /// draw order. Returns the number of canvases drawn; `*vertices` (when given) receives the
  /// vertices added.
  int Paint(World& world, const GuiScene& scene, ImDrawList& drawList, const GuiViewport& viewport, int* vertices);

 private:
  GuiFonts& fonts_;
};

}  // namespace eng
