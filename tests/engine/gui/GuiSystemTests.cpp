#include "engine/gui/GuiSystem.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "tests/common/DrawingTest.h"

namespace eng::test {
namespace {

RectTransform* Area(World& world, Object* parent, const char* name, Vec2 min, Vec2 max) {
  Object* o = world.CreateObject(name, parent);
  auto* rt = o->AddComponent<RectTransform>();
  rt->Stretch();
  rt->SetAnchors(min, max);
  return rt;
}

/// A scaling canvas with a red image over the left half of the screen, a half-filled green
/// gauge in the lower right quarter and a white label in the upper right quarter.
Label* BuildSmokeCanvas(World& world, const std::string& text) {
  Object* canvas = world.CreateObject("Canvas");
  canvas->AddComponent<CanvasScaler>();
  canvas->AddComponent<Canvas>();

  Image* red = Area(world, canvas, "red", {0, 0}, {0.5f, 1})->GetObject().AddComponent<Image>();
  red->color = Color(1, 0, 0);

  Image* gauge = Area(world, canvas, "gauge", {0.5f, 0}, {1, 0.5f})->GetObject().AddComponent<Image>();
  gauge->color = Color(0, 1, 0);
  gauge->type = ImageType::Filled;
  gauge->fillMethod = FillMethod::Horizontal;
  gauge->SetFillAmount(0.5f);

  Label* label = Area(world, canvas, "label", {0.5f, 0.5f}, {1, 1})->GetObject().AddComponent<Label>();
  label->text = text;
  label->fontSize = 96;
  label->color = Color(1, 1, 1);
  label->alignment = TextAnchor::MiddleCenter;
  return label;
}

/// A panel with one button filling a 200 x 100 point window whose top-left corner is 100
/// points right of and 100 points below the game screen's top-left corner (points scaled to the
/// screen as `mapping` says). Counts the button's clicks.
int AddProbePanel(GuiSystem& gui, int& clicks) {
  return gui.AddPanel([&gui, &clicks] {
    const GuiScreenMapping m = gui.ScreenMapping();
    ImGui::SetNextWindowPos({m.fLeft + 100 * m.fPointsPerPixel, m.fTop + 100 * m.fPointsPerPixel});
    ImGui::SetNextWindowSize({200 * m.fPointsPerPixel, 100 * m.fPointsPerPixel});
    ImGui::Begin("probe", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
    if (ImGui::Button("Hit", {-FLT_MIN, -FLT_MIN})) ++clicks;
    ImGui::End();
  });
}

// Pixels from the bottom-left of the 750 x 1334 screen: inside the probe button and outside it.
constexpr Vec2 kOnButton{200, 1334 - 150};
constexpr Vec2 kBesideButton{500, 1334 - 150};

TEST(GuiHeadlessTest, WithoutAWindowPanelsRunEveryFrameAndNothingIsDrawn) {
  World world;
  GuiSystem& gui = GuiSystem::Of(world);
  int calls = 0;
  const int id = gui.AddPanel([&calls] { ++calls; });
  gui.AddPanel([&calls] { ++calls; });
  BuildSmokeCanvas(world, "STAGE 1");
  world.Run(3);
  EXPECT_FALSE(gui.Attach());
  EXPECT_FALSE(gui.Attached());
  EXPECT_EQ(calls, 6);
  EXPECT_EQ(gui.Stats().iFrames, 0);
  gui.RemovePanel(id);
  EXPECT_EQ(gui.PanelCount(), 1);
  world.Run(1);
  EXPECT_EQ(calls, 7);
}

TEST(GuiHeadlessTest, ScriptedPressesClickPanelButtonsAndAreKeptFromTheUserInterfaceBelow) {
  struct Case {
    const char* name;
    Vec2 press, release;
    bool sameFrame;
    int clicks;
  };
  const Case cases[] = {
      {"press and release on the button", kOnButton, kOnButton, false, 1},
      {"both in one frame", kOnButton, kOnButton, true, 1},
      {"released beside it", kOnButton, kBesideButton, false, 0},
      {"pressed beside it", kBesideButton, kOnButton, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World world;
    GuiSystem& gui = GuiSystem::Of(world);
    int clicks = 0, uiClicks = 0;
    AddProbePanel(gui, clicks);
    // A full-screen button of the user interface under the panel.
    Object* canvas = world.CreateObject("Canvas");
    canvas->AddComponent<CanvasScaler>();
    canvas->AddComponent<Canvas>();
    Object* under = &Area(world, canvas, "under", {0, 0}, {1, 1})->GetObject();
    under->AddComponent<Image>();
    under->AddComponent<Button>()->onClick.AddListener([&uiClicks] { ++uiClicks; });
    Input& input = world.GetInput();
    input.QueuePointerMove(c.press);
    world.Run(2);  // the pointer rests where it will press
    input.QueuePointerPress(c.press);
    if (!c.sameFrame) world.Step();
    input.QueuePointerMove(c.release);
    input.QueuePointerRelease(c.release);
    world.Run(3);
    EXPECT_EQ(clicks, c.clicks);
    // A press that began over the panel never reaches the user interface.
    if (c.press.x == kOnButton.x) {
      EXPECT_EQ(uiClicks, 0);
    }
  }
}

/// The GUI of a world drawing into a hidden window; skips when no OpenGL context can be made here.
class GuiDrawTest : public wftest::DrawingTest {
 protected:
  void SetUp() override { Open(300, 534); }
  void Open(int width, int height) {
    DrawingTest::Open(width, height);
    if (world) gui = &GuiSystem::Of(*world);  // freed with the world, while the context lives
  }

  static bool IsColour(const Bitmap& image, float fx, float fy, int r, int g, int b) {
    int pr = 0, pg = 0, pb = 0;
    image.Rgb(static_cast<int>(fx * image.Width()), static_cast<int>(fy * image.Height()), &pr, &pg, &pb);
    return std::abs(pr - r) < 8 && std::abs(pg - g) < 8 && std::abs(pb - b) < 8;
  }

  GuiSystem* gui = nullptr;
};

/// The bright pixels of the quarter of `picture` that the smoke canvas gives its label.
int InkOfTheLabel(const Bitmap& picture) {
  int lit = 0;
  for (int y = picture.Height() / 2; y < picture.Height(); ++y) {
    for (int x = picture.Width() / 2; x < picture.Width(); ++x) {
      int r = 0, g = 0, b = 0;
      picture.Rgb(x, y, &r, &g, &b);
      lit += r > 128 && g > 128 && b > 128;
    }
  }
  return lit;
}

/// A window shape around the game's proportions.
struct WindowShape {
  int width, height;
  const char* name;  // the case's name
};

/// The cases that must hold in a window of any shape: one case a shape.
class GuiWindowShapeTest : public GuiDrawTest, public ::testing::WithParamInterface<WindowShape> {
 protected:
  void SetUp() override { Open(GetParam().width, GetParam().height); }
};

INSTANTIATE_TEST_SUITE_P(GuiWindowShapes, GuiWindowShapeTest,
                         ::testing::Values(WindowShape{300, 534, "TheGamesProportions"},
                                           WindowShape{600, 534, "BarsLeftAndRight"},
                                           WindowShape{300, 700, "BarsAboveAndBelow"}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A replayed session gives the pointer in game pixels, never as window mouse events: the panels
// of a window of any shape take it from there, as headless ones do.
TEST_P(GuiWindowShapeTest, WindowPanelsTakeThePointerInGamePixelsFromTheLatchedInput) {
  int clicks = 0;
  AddProbePanel(*gui, clicks);
  Input& input = world->GetInput();
  for (Vec2 at : {kBesideButton, kOnButton}) {
    input.QueuePointerMove(at);
    Frame();
    input.QueuePointerPress(at);
    Frame();
    input.QueuePointerRelease(at);
    Frame();
    Frame();
  }
  EXPECT_EQ(clicks, 1);
}

TEST_P(GuiWindowShapeTest, CanvasImagesAndLabelsAndPanelsDrawInsideTheGameViewportWithoutGlErrors) {
  int panelCalls = 0;
  gui->AddPanel([&panelCalls] { ++panelCalls; });
  BuildSmokeCanvas(*world, "STAGE 1\n스테이지 ステージ");
  while (glGetError() != GL_NO_ERROR) {
  }
  const Bitmap picture = Frame();  // the game viewport only
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  ASSERT_TRUE(gui->Attached());
  ASSERT_FALSE(picture.Empty());

  EXPECT_EQ(gui->Stats().iCanvases, 1);
  EXPECT_GT(gui->Stats().iCanvasVertices, 0);
  EXPECT_EQ(gui->Stats().iPanels, 1);
  EXPECT_EQ(gui->Stats().iAtlasBuilds, 1);  // the texts on screen were in the first build
  EXPECT_EQ(panelCalls, 1);
  EXPECT_TRUE(IsColour(picture, 0.02f, 0.5f, 255, 0, 0));   // the red half, to its left edge
  EXPECT_TRUE(IsColour(picture, 0.48f, 0.02f, 255, 0, 0));
  EXPECT_TRUE(IsColour(picture, 0.52f, 0.02f, 0, 255, 0));  // the filled half of the gauge
  EXPECT_TRUE(IsColour(picture, 0.98f, 0.25f, 0, 0, 0));    // its empty half
  // The label's quarter holds text: more than the black background.
  EXPECT_GT(InkOfTheLabel(picture), 50);
}

TEST_F(GuiDrawTest, AtlasIsRebuiltOnlyForCharactersItLacks) {
  Label* label = BuildSmokeCanvas(*world, "STAGE 1");
  Frame();
  ASSERT_TRUE(gui->Attached());
  EXPECT_EQ(gui->Stats().iAtlasBuilds, 1);
  label->text = "STAGE 2";
  Frame();
  EXPECT_EQ(gui->Stats().iAtlasBuilds, 1);
  label->text = "벽";
  Frame();
  EXPECT_EQ(gui->Stats().iAtlasBuilds, 2);
  gui->AddGlyphs("벽 높이");
  label->text = "높이";
  Frame();
  EXPECT_EQ(gui->Stats().iAtlasBuilds, 3);  // the added glyphs, once
  Frame();
  EXPECT_EQ(gui->Stats().iAtlasBuilds, 3);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GuiDrawTest, ALabelDrawsInItsOwnTypefaceOnceTheAtlasHasIt) {
  Label* label = BuildSmokeCanvas(*world, "WMW");
  const int regular = InkOfTheLabel(Frame());
  ASSERT_TRUE(gui->Attached());
  label->font = Font::FromFile("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
  const int bold = InkOfTheLabel(Frame());
  EXPECT_EQ(gui->Stats().iAtlasBuilds, 2);  // the typeface joined the atlas
  EXPECT_GT(bold, regular * 11 / 10);       // heavier strokes
  Frame();
  EXPECT_EQ(gui->Stats().iAtlasBuilds, 2);

  // A typeface whose file is missing draws in the default one.
  LogCapture log;
  label->font = Font::FromFile("/nonexistent/Missing.ttf");
  EXPECT_EQ(InkOfTheLabel(Frame()), regular);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "/nonexistent/Missing.ttf not found"));
  Frame();
  EXPECT_EQ(gui->Stats().iAtlasBuilds, 3);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GuiDrawTest, TypedKoreanAndJapaneseJoinTheAtlasForTheImmediateModePanels) {
  // The debug console's field draws with the atlas alone: what is typed must be in it.
  BuildSmokeCanvas(*world, "STAGE 1");
  Frame();
  ASSERT_TRUE(gui->Attached());
  const int before = gui->Stats().iAtlasBuilds;
  for (const char* typed : {"한글", "かな"}) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, typed, sizeof(e.text.text));
    SDL_PushEvent(&e);
  }
  window->PumpEvents(world->GetInput());
  Frame();
  EXPECT_EQ(gui->Stats().iAtlasBuilds, before + 1);
  Frame();
  EXPECT_EQ(gui->Stats().iAtlasBuilds, before + 1);
}

TEST_F(GuiDrawTest, WindowTextAndEditKeysReachTheFocusedInputField) {
  Object* canvas = world->CreateObject("Canvas");
  canvas->AddComponent<Canvas>();
  Object* o = world->CreateObject("field", canvas);
  o->AddComponent<RectTransform>();
  auto* field = o->AddComponent<InputField>();
  std::vector<std::string> ended;
  field->onEndEdit.AddListener([&ended](std::string t) { ended.push_back(t); });
  Frame();
  ASSERT_TRUE(gui->Attached());
  EventSystem::Of(*world).SetSelected(field);
  ASSERT_TRUE(field->IsFocused());

  auto pushText = [](const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, text, sizeof(e.text.text));
    SDL_PushEvent(&e);
  };
  auto pushKey = [](SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
  };
  pushText("12");
  pushText("벽x");
  pushKey(SDLK_BACKSPACE);
  window->PumpEvents(world->GetInput());
  Frame();
  EXPECT_EQ(field->Text(), "12벽");
  pushKey(SDLK_RETURN);
  window->PumpEvents(world->GetInput());
  Frame();
  EXPECT_FALSE(field->IsFocused());
  EXPECT_EQ(ended, std::vector<std::string>{"12벽"});
}

}  // namespace
}  // namespace eng::test
