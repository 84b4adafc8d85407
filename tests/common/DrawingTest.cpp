/*
 * Opens a hidden window with a world that draws into it, hands back single frames as bitmaps, and
 * drops the world before the window.
 */
#include "tests/common/DrawingTest.h"

#include <string>

namespace wftest {

eng::WindowSettings HiddenWindow(int width, int height) {
  eng::WindowSettings settings;
  settings.bHidden = true;
  settings.iWidth = width;
  settings.iHeight = height;
  return settings;
}

void DrawingTest::Open(int width, int height, int msaaSamples) {
  world.reset();
  window.reset();
  std::string error;
  eng::WindowSettings settings = HiddenWindow(width, height);
  settings.iMsaaSamples = msaaSamples;
  window = eng::Window::Open(settings, &error);
  // The skip returns from Open alone, so a caller that carries on has no window or world.
  if (!window) GTEST_SKIP() << "no OpenGL context here: " << error;
  world = std::make_unique<eng::World>();
  render = &world->AddSystem<eng::RenderSystem>(*world, *window);
  ASSERT_TRUE(render->Ready());
}

void DrawingTest::TearDown() {
  world.reset();  // the render system frees its GL objects while the context lives
  window.reset();
}

eng::Bitmap DrawingTest::Frame() {
  eng::Bitmap picture;
  // The callback writes to a local by reference, so the capture has to arrive within the Step
  // below.
  render->RequestCapture([&picture](const eng::Bitmap& image) { picture = image; });
  world->Step();
  return picture;
}

}  // namespace wftest
