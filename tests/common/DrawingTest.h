#pragma once
/// Tests that draw: a hidden window (the offscreen video driver in CI) with a world drawing into
/// it. They skip where no OpenGL 3.3 context can be made.

#include <gtest/gtest.h>

#include <memory>

#include "engine/render/Bitmap.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"
#include "engine/scene/World.h"

namespace wftest {

/// The settings of a hidden window of `width` x `height` screen points.
eng::WindowSettings HiddenWindow(int width, int height);

/// A fixture with a hidden window and a world that draws into it; `Open` makes them.
class DrawingTest : public ::testing::Test {
 protected:
  /// Opens a hidden window of `width` x `height` (closing an earlier one and its world first) and
  /// a fresh world whose render system draws into it; skips the test when no window opens.
  /// `msaaSamples` is the window's multisampling (0 for none).
  void Open(int width, int height, int msaaSamples = 4);
  void TearDown() override;

  /// Runs one frame and returns its game viewport as drawn (before the swap).
  eng::Bitmap Frame();

  std::unique_ptr<eng::Window> window;
  std::unique_ptr<eng::World> world;
  eng::RenderSystem* render = nullptr;
};

}  // namespace wftest
