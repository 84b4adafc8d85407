#pragma once
/// Draws the user interface of a world into an ImGui draw list: every canvas's images, labels
/// and input fields, and the labels placed in the 3D scene. Internal to the GUI system.

#include "engine/core/Math.h"

struct ImDrawList;

namespace eng {

class GuiFonts;
class World;

/// The game viewport in ImGui's coordinates (window points, y down) and the game screen that
/// maps onto it.
struct GuiViewport {
  float fLeft = 0, fTop = 0, fWidth = 0, fHeight = 0;  ///< the letter-boxed game rectangle
  Vec2 vScreen{750, 1334};                             ///< game screen size in pixels
  float fPixelScale = 1;                               ///< drawable pixels per point
};

/// Paints a world's user interface. Holds no state between frames.
class CanvasPainter {
 public:
  /// A painter that takes its fonts from `fonts`.
  explicit CanvasPainter(GuiFonts& fonts) : fonts_(fonts) {}

  /// Asks the fonts for every character that the visible texts show.
  void RequireGlyphs(World& world);
  /// Draws the canvases in draw order, then the 3D scene's labels. Returns the number of
  /// canvases drawn; `*vertices` (when given) receives the vertices added.
  int Paint(World& world, ImDrawList& drawList, const GuiViewport& viewport, int* vertices);

 private:
  GuiFonts& fonts_;
};

}  // namespace eng
