#pragma once
/// The root of a user-interface tree, drawn in screen space over the 3D scene.

#include <cstdint>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace eng {

/// A screen-space overlay canvas. Its rectangle is the whole screen, in canvas units (screen
/// pixels divided by the scale factor of the CanvasScaler on the same object, 1 without one).
/// Canvases draw in ascending `sortingOrder`, canvases of equal order in creation order; the
/// later one is on top for drawing and for hit testing.
///
/// Only the topmost canvas of a tree counts: a Canvas on an object below another canvas is laid
/// out and drawn as an ordinary element of the outer one.
class Canvas : public Component {
 public:
  int sortingOrder = 0;  // = 0  // higher draws on top

  /// Screen pixels per canvas unit.
  float ScaleFactor() const;
  /// The screen size in pixels: the world's Device screen when it has one, else the input's.
  Vec2 ScreenSize() const;
  /// The screen size in pixels that the canvases of `world` cover (see `ScreenSize`).
  static Vec2 ScreenSizeOf(World& world);
  /// The canvas size in canvas units.
  Vec2 Size() const;
  /// True when no ancestor of this object carries a canvas.
  bool IsRootCanvas() const;
  /// Creation sequence number, for a stable order among equal sorting orders.
  std::uint64_t Sequence() const { return iSequence; }

  /// The topmost canvas among `object` and its ancestors, or null.
  static Canvas* RootOf(const Object& object);

  void OnCreate() override;
  void OnDestroy() override;

 private:
  std::uint64_t iSequence = 0;
};

}  // namespace eng
