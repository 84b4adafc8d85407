#pragma once
/// An offscreen picture of the 3D view, drawn at its own resolution and multisampling and then
/// copied (resolved and scaled) into the window.

#include <epoxy/gl.h>

#include "engine/render/ViewRect.h"

namespace eng {

/// The framebuffer the cameras draw into when the 3D view is drawn below the window's
/// resolution or with multisampling the window does not have. Needs the context current;
/// main thread only.
class SceneTarget {
 public:
  SceneTarget() = default;
  ~SceneTarget();
  SceneTarget(const SceneTarget&) = delete;
  SceneTarget& operator=(const SceneTarget&) = delete;

  /// Makes the target `width` x `height` pixels with `samples` (0 for none), keeping what it has
  /// when nothing changed, and binds it for drawing. False (nothing bound) when the driver
  /// refuses such a framebuffer.
  [[nodiscard]] bool Bind(int width, int height, int samples);
  /// Copies the picture into `to` of the window's framebuffer (resolving the samples, and
  /// filtering when the sizes differ), which is left bound.
  void Present(PixelRect to);
  /// Deletes the framebuffers (the context must still be current).
  void Release();
  /// Forgets the framebuffers without deleting them (their context is gone).
  void Abandon();

 private:
  bool Make(int width, int height, int samples);
  void DeleteObjects();

  GLuint drawFbo_ = 0, colour_ = 0, depth_ = 0;  // drawn into; multisampled when samples_ > 0
  GLuint resolveFbo_ = 0, resolveColour_ = 0;    // the samples resolved, when the size changes too
  int iWidth = 0;
  int iHeight = 0;
  int iSamples = 0;
  bool bFailed = false;  // the last Make with these sizes was refused
};

}  // namespace eng
