#pragma once
/// Reading back what the current window drew: the game viewport as an image. Reading takes the
/// back buffer, so call it after drawing a frame and before swapping it
/// (`RenderSystem::RenderFrame(false)`), or use `RenderSystem::RequestScreenshot`, which writes
/// a PNG at the right moment of a frame.

#include <optional>
#include <string>

#include "engine/render/Bitmap.h"
#include "engine/render/ViewRect.h"

namespace eng {

/// Reads `rect` of the current context's back buffer into an opaque image (needs a context).
Bitmap ReadBackBuffer(PixelRect rect);

/// The game viewport of the current window's back buffer; none with `*error` set when no
/// window is open.
[[nodiscard]] std::optional<Bitmap> CaptureGameViewport(std::string* error);

/// True when the image is blank: empty, or every pixel the same colour (a picture that drew
/// nothing). For tests and CI checks of screenshots.
bool IsBlankBitmap(const Bitmap& image);

}  // namespace eng
