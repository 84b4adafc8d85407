/*
 * Renders the real console and log overlay through OpenGL and judges them by the pixels, the panel
 * count and the GL error state. The test measures the bare sky first, then opens the console and
 * afterwards the overlay, and expects each to darken the picture to less than half of that first
 * value.
 */
#include <gtest/gtest.h>
#include <epoxy/gl.h>

#include <memory>
#include <string>

#include "engine/gui/GuiSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "framework/console/DebugLogSystem.h"
#include "framework/console/EasterEggDemo.h"
#include "tests/common/DrawingTest.h"

namespace {

using namespace Tallwick::EasterEgg;

// The console in a hidden window (the offscreen video driver); skips when no OpenGL context can
// be made here.
class GuiConsoleDrawTest : public wftest::DrawingTest {
 protected:
  void SetUp() override {
    Open(300, 534);
    // A skip or fatal failure inside Open returns from Open alone, so SetUp has to stop by itself
    // before it uses the world.
    if (IsSkipped() || HasFatalFailure()) return;
    gui = &eng::GuiSystem::Of(*world);

    eng::Object* camera = world->CreateObject("Main Camera");
    camera->SetTag("MainCamera");
    camera->AddComponent<eng::Camera>();
    world->BeginBatch();
    eng::Object* canvas = world->CreateObject("Canvas");
    canvas->AddComponent<eng::CanvasScaler>();
    canvas->AddComponent<eng::Canvas>();
    eng::Object* hidden = world->CreateObject("Hidden", canvas);
    hidden->AddComponent<eng::RectTransform>();
    hidden->AddComponent<eng::Image>();
    hidden->AddComponent<eng::Button>();
    console = world->CreateObject("Console", canvas)->AddComponent<EasterEggDemo>();
    console->easterButton = hidden;
    world->EndBatch();
  }
  // Averages the three channels of one pixel. The position is given as fractions of the size and
  // must stay below 1: in an image 300 wide, 0.5 is column 150, but 1 would be column 300, one
  // past the last.
  static int Brightness(const eng::Bitmap& image, float fx, float fy) {
    int r = 0, g = 0, b = 0;
    image.Rgb(static_cast<int>(fx * image.Width()), static_cast<int>(fy * image.Height()), &r, &g, &b);
    return (r + g + b) / 3;
  }

  eng::GuiSystem* gui = nullptr;
  EasterEggDemo* console = nullptr;
};

TEST_F(GuiConsoleDrawTest, TheOpenConsoleAndTheLogOverlayDrawOverTheGame) {
  const int closed = Brightness(Frame(), 0.5f, 0.8f);  // the sky (rows count from the bottom)
  ASSERT_TRUE(gui->Attached());
  console->ShowEasterEggButton();
  // Empties the error flags left by earlier calls, so that the check below speaks for the
  // console's frames alone.
  while (glGetError() != GL_NO_ERROR) {
  }
  for (int i = 0; i < 3; ++i) Frame();
  const eng::Bitmap open = Frame();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_EQ(gui->Stats().iPanels, 2);  // the console's and the log overlay's
  EXPECT_LT(Brightness(open, 0.5f, 0.8f), closed / 2);  // the message list's dark box

  console->ShowDebugLog();
  DebugLogSystem::Instance()->AddLog("a log line");
  const eng::Bitmap logs = Frame();
  EXPECT_LT(Brightness(logs, 0.5f, 0.5f), closed / 2);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
