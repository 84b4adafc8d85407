/*
 * Copies pixels of the back buffer into a bitmap, with the current window supplying the game's
 * rectangle, and tests whether a picture is blank.
 */
#include "engine/render/Screenshot.h"

#include <epoxy/gl.h>

#include "engine/render/Window.h"

namespace eng {

Bitmap ReadBackBuffer(PixelRect rect) {
  Bitmap image(rect.width, rect.height);
  if (image.Empty()) return image;
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  // glReadPixels counts from the bottom-left like `PixelRect`, so the rectangle goes in unflipped
  // and the bottom row arrives first.
  glReadPixels(rect.x, rect.y, rect.width, rect.height, GL_RGBA, GL_UNSIGNED_BYTE, image.Pixels().data());
  // Blending leaves the drawable's alpha meaningless: a picture is opaque.
  for (std::size_t i = 3; i < image.Pixels().size(); i += 4) image.Pixels()[i] = 255;
  return image;
}

std::optional<Bitmap> CaptureGameViewport(std::string* error) {
  Window* window = Window::Current();
  if (!window) {
    if (error) *error = "no window is open to read pixels from";
    return std::nullopt;
  }
  const PixelRect vp = window->GameViewport();
  // `FitAspect` gives an empty rectangle when the drawable has no area.
  if (vp.width <= 0 || vp.height <= 0) {
    if (error) *error = "the window has no visible game viewport";
    return std::nullopt;
  }
  return ReadBackBuffer(vp);
}

bool IsBlankBitmap(const Bitmap& image) { return image.Empty() || image.IsSingleColour(); }

}  // namespace eng
