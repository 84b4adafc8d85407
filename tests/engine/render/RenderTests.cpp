/*
 * Draws small scenes through the real render system into a hidden window and judges them by the
 * pixels read back. The base fixture's Open provides the window, world and renderer; a test adds
 * cameras and objects with the helpers, draws with Frame or a world step, and compares colours at
 * a few points. Open comes before anything is added to the world, also where a test opens a window
 * of another size. Packed pixels are red, green, blue, alpha from the highest byte down, and row 0
 * is the bottom of the picture. Where exact colours matter, fog or lighting is switched off or the
 * background alone is read.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screenshot.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Window.h"
#include "engine/scene/World.h"
#include "tests/common/DrawingTest.h"
#include "tests/common/TempDir.h"

namespace {

using eng::Camera;
using eng::CameraClearFlags;
using eng::Color;
using eng::Bitmap;
using eng::Vec3;

// Plain ints, so that sums and differences such as centre.g + 60 cannot wrap as bytes would.
struct Rgb {
  int r, g, b;
};

// Counts y from the bottom row, as Bitmap does, so a larger y is higher in the picture.
Rgb PixelAt(const Bitmap& image, int x, int y) {
  Rgb p{};
  image.Rgb(x, y, &p.r, &p.g, &p.b);
  return p;
}

/// A hidden window (the offscreen video driver in CI) with a world drawing into it. Skips when
/// no OpenGL 3.3 context can be made here.
class RenderTest : public wftest::DrawingTest {
 protected:
  // 150 by 267 has nearly the proportions of the 750 by 1334 screen the game sees, so the viewport
  // fills the window without bars.
  void SetUp() override { Open(150, 267); }

  // The camera is not turned and looks along positive z, so one at z = -6 has the origin in the
  // middle of its picture.
  Camera* AddCamera(Vec3 position, CameraClearFlags flags = CameraClearFlags::SolidColor,
                    Color background = Color(0.1f, 0.1f, 0.3f)) {
    eng::Object* o = world->CreateObject("Camera");
    o->SetPosition(position);
    Camera* c = o->AddComponent<Camera>();
    c->SetClearFlags(flags);
    c->SetBackgroundColor(background);
    return c;
  }

  // Makes a material for each box, so a test can change one box's material without touching
  // another's. The renderer is returned because the tests reach both the material and the object
  // through it.
  eng::MeshRenderer* AddBox(Vec3 position, Color color, Vec3 size = {2, 2, 2}) {
    eng::Object* o = world->CreateObject("Box");
    o->SetPosition(position);
    return o->AddComponent<eng::MeshRenderer>(eng::Primitives::Box(size),
                                              std::vector<eng::MaterialPtr>{eng::Material::Create(color)});
  }

};

TEST_F(RenderTest, LitBoxShowsItsColourAtTheCentreOverTheBackground) {
  AddCamera({0, 0, -6});
  AddBox({0, 0, 0}, Color(0.9f, 0.15f, 0.1f));
  const Bitmap image = Frame();
  ASSERT_EQ(image.Width(), window->GameViewport().width);
  ASSERT_EQ(image.Height(), window->GameViewport().height);
  EXPECT_FALSE(eng::IsBlankBitmap(image));
  const Rgb centre = PixelAt(image, image.Width() / 2, image.Height() / 2);
  // Lighting scales the colour, so the test asks for a clear lead of red over the others and not
  // for exact values.
  EXPECT_GT(centre.r, 120);
  EXPECT_GT(centre.r, centre.g + 60);
  EXPECT_GT(centre.r, centre.b + 60);
  // The corners show the background, lightly fogged at most.
  const Rgb corner = PixelAt(image, 1, 1);
  // The default background of 0.1 and 0.3 is 25.5 and 76.5 in bytes, hence 26 and 77.
  EXPECT_NEAR(corner.r, 26, 6);
  EXPECT_NEAR(corner.b, 77, 6);
}

TEST_F(RenderTest, BlendedSurfacesDrawBackToFrontOverTheOpaqueOnes) {
  AddCamera({0, 0, -6}, CameraClearFlags::SolidColor, Color(0, 0, 0));
  // Fog here and lighting below would both alter the colours, and the blend could no longer be
  // worked out by hand.
  render->Settings().bFog = false;
  const auto add = [this](float z, Color color) {
    eng::MeshRenderer* r = AddBox({0, 0, z}, color, {2, 2, 0.2f});
    r->GetMaterial()->bUnlit = true;
  };
  // The near surface first, the opaque one last: drawing sorts them.
  add(0, Color(1, 0, 0, 0.5f));
  add(2, Color(0, 1, 0, 0.5f));
  add(6, Color(0, 0, 1));
  const Bitmap image = Frame();
  // Blue, then half green over it, then half red over both.
  const Rgb centre = PixelAt(image, image.Width() / 2, image.Height() / 2);
  // Green at half over blue gives (0, 0.5, 0.5), and red at half over that gives (0.5, 0.25,
  // 0.25), so 128, 64, 64. With the two blended boxes in the wrong order red and green would
  // change places.
  EXPECT_NEAR(centre.r, 128, 8);
  EXPECT_NEAR(centre.g, 64, 8);
  EXPECT_NEAR(centre.b, 64, 8);
}

TEST_F(RenderTest, FacesTurnedFromTheLightAreDarker) {
  AddCamera({0, 0, -6});
  eng::MeshRenderer* box = AddBox({0, 0, 0}, Color(0.8f, 0.8f, 0.8f));
  // Turned by 45 degrees the box shows the camera an upright edge in the middle, with one face to
  // the left of it and one to the right.
  box->GetObject().SetEulerAngles({0, 45, 0});
  render->Settings().vLightDirection = {1, 0, 0};  // from the left: the left face is lit
  render->Settings().bFog = false;
  const Bitmap image = Frame();
  // At a width of 150 the samples lie 18 pixels to either side of that edge, one on each face.
  const int y = image.Height() / 2, x = image.Width() / 2, d = image.Width() / 8;
  const Rgb left = PixelAt(image, x - d, y), right = PixelAt(image, x + d, y);
  EXPECT_GT(left.r, right.r + 40);
}

TEST_F(RenderTest, CamerasDrawByDepthIntoTheirRectangles) {
  Camera* late = AddCamera({0, 0, -6}, CameraClearFlags::SolidColor, Color(0, 1, 0));
  // This camera was created first, so it can only come out on top if depth, and not the order of
  // creation, decides.
  late->SetDepth(1);
  AddCamera({0, 0, -6}, CameraClearFlags::SolidColor, Color(1, 0, 0));
  Bitmap image = Frame();
  EXPECT_EQ(image.At(10, 10), 0x00FF00FFu);  // the deeper camera drew last, over all of it

  // The right half of the viewport: at a width of 150 it begins at x = 75, so x = 10 shows the
  // other camera and x = 140 this one.
  late->SetRect({0.5f, 0, 0.5f, 1});
  image = Frame();
  EXPECT_EQ(image.At(10, image.Height() / 2), 0xFF0000FFu);
  EXPECT_EQ(image.At(image.Width() - 10, image.Height() / 2), 0x00FF00FFu);

  // With this camera off, the red one is seen on the right as well, since its rectangle still
  // covers the whole viewport.
  late->SetEnabled(false);
  image = Frame();
  EXPECT_EQ(image.At(image.Width() - 10, image.Height() / 2), 0xFF0000FFu);
}

// The 3D view drawn offscreen (with fewer pixels, with samples of its own) and copied into the
// window shows what the direct drawing shows, cameras' rectangles included; the overlays still
// draw into the window itself.
TEST_F(RenderTest, AScaledOrMultisampledSceneShowsWhatTheDirectDrawingShows) {
  Open(150, 267, 0);  // as a shown window opens: without samples of its own
  Camera* right = AddCamera({0, 0, -6}, CameraClearFlags::SolidColor, Color(0, 1, 0));
  right->SetDepth(1);
  right->SetRect({0.5f, 0, 0.5f, 1});
  AddCamera({0, 0, -6}, CameraClearFlags::SolidColor, Color(0, 0, 1));
  AddBox({0, 0, 0}, Color(0.9f, 0.15f, 0.1f));
  std::uint32_t overlayCorner = 0;
  // Reads the window in the middle of a frame, which shows whether the scene has arrived there by
  // the time overlays run.
  render->AddOverlay(0, [&] {
    std::string error;
    if (auto image = eng::CaptureGameViewport(&error)) overlayCorner = image->At(2, 2);
  });
  const Bitmap direct = Frame();
  struct Case {
    const char* name;
    int samples;
    float scale;
  };
  const Case cases[] = {{"half the resolution", 0, 0.5f}, {"four samples", 4, 1.0f}, {"both", 4, 0.6f},
                        {"full resolution, no samples: the window's own drawing", 0, 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Samples and scale are both forced, so the measured frame times have nothing to vary and the
    // quality stays put while the case draws.
    render->SetAdaptiveQuality({c.samples, c.scale, 1.0 / 60.0});
    ASSERT_EQ(render->CurrentQuality(), (eng::RenderQuality{c.samples, c.scale}));
    // Cleared so that a value left by the case before cannot pass for this one's.
    overlayCorner = 0;
    const Bitmap image = Frame();
    ASSERT_EQ(image.Width(), direct.Width());
    ASSERT_EQ(image.Height(), direct.Height());
    EXPECT_EQ(overlayCorner, direct.At(2, 2));  // the scene was in the window before the overlays
    // Two points lie in each camera's half: at 150 by 267 they are (4, 4) and (37, 133) on the
    // left, (146, 4) and (112, 263) on the right. The tolerance of 12 leaves room for scaling and
    // for averaging samples.
    for (const auto& [x, y] : {std::pair{4, 4}, {direct.Width() - 4, 4}, {direct.Width() / 4, direct.Height() / 2},
                               {direct.Width() * 3 / 4, direct.Height() - 4}}) {
      SCOPED_TRACE(testing::Message() << "at " << x << ", " << y);
      const Rgb want = PixelAt(direct, x, y), got = PixelAt(image, x, y);
      EXPECT_NEAR(got.r, want.r, 12);
      EXPECT_NEAR(got.g, want.g, 12);
      EXPECT_NEAR(got.b, want.b, 12);
    }
  }
}

TEST_F(RenderTest, HiddenLayersAndDisabledRenderersAreNotDrawn) {
  Camera* camera = AddCamera({0, 0, -6}, CameraClearFlags::SolidColor, Color(0, 0, 0));
  render->Settings().bFog = false;
  eng::MeshRenderer* box = AddBox({0, 0, 0}, Color(1, 1, 1));
  // Draws a new frame on each call, so every check sees the change made just before it.
  const auto centre = [this] {
    const Bitmap image = Frame();
    return image.At(image.Width() / 2, image.Height() / 2);
  };
  // The box has to be visible first, or the black centres below would prove nothing.
  ASSERT_NE(centre(), 0x000000FFu);
  box->GetObject().SetLayer(8);
  // Clears bit 8 alone, the layer the box was just moved to.
  camera->SetCullingMask(~(1u << 8));
  EXPECT_EQ(centre(), 0x000000FFu);
  // Each way of hiding is undone before the next is tried, so a black centre has one cause at a
  // time.
  camera->SetCullingMask(0xFFFFFFFFu);
  box->SetEnabled(false);
  EXPECT_EQ(centre(), 0x000000FFu);
  box->SetEnabled(true);
  box->GetObject().SetActive(false);
  EXPECT_EQ(centre(), 0x000000FFu);
  // A character model's renderer draws the same way.
  eng::Object* model = world->CreateObject("Model");
  // The box is still inactive, so whatever shows at the centre now is the model.
  model->AddComponent<eng::SkinnedMeshRenderer>(eng::Primitives::Sphere(1.5f),
                                                std::vector<eng::MaterialPtr>{eng::Material::Create(Color(1, 1, 0))});
  EXPECT_NE(centre(), 0x000000FFu);
}

TEST_F(RenderTest, OverlaysRunInOrderAfterTheCameras) {
  AddCamera({0, 0, -6}, CameraClearFlags::SolidColor, Color(0, 0, 1));
  std::vector<std::string> order;
  std::uint32_t seenByOverlay = 0;
  // Added in the order 10, 5, 0 and expected to run from the lowest number up, so the order of
  // adding cannot give the right result by chance.
  render->AddOverlay(10, [&] { order.push_back("gui"); });
  const int removed = render->AddOverlay(5, [&] { order.push_back("removed"); });
  render->AddOverlay(0, [&] {
    order.push_back("ui");
    std::string error;
    if (auto image = eng::CaptureGameViewport(&error)) seenByOverlay = image->At(3, 3);
  });
  render->RemoveOverlay(removed);
  world->Step();
  // Exactly two entries: one step runs each overlay once, and the removed one not at all.
  EXPECT_EQ(order, (std::vector<std::string>{"ui", "gui"}));
  // Opaque blue, the camera's background, which means the cameras had drawn before the first
  // overlay ran.
  EXPECT_EQ(seenByOverlay, 0x0000FFFFu);
}

TEST_F(RenderTest, ScreenshotIsAPngOfTheGameViewport) {
  AddCamera({0, 0, -6}, CameraClearFlags::Skybox);
  AddBox({0, 0, 0}, Color(1, 0.8f, 0.1f));
  wftest::TempDir dir;
  const std::string path = (dir.Path() / "shot.png").string();
  bool done = false, ok = false;
  render->RequestScreenshot(path, [&](bool success, const std::string&) {
    done = true;
    ok = success;
  });
  // The request only queues the picture; the step draws the frame, writes the file and calls back,
  // so both flags are read after it.
  world->Step();
  ASSERT_TRUE(done);
  ASSERT_TRUE(ok);
  std::string error;
  const auto image = Bitmap::LoadPng(path, &error);
  ASSERT_TRUE(image) << error;
  EXPECT_EQ(image->Width(), window->GameViewport().width);
  EXPECT_FALSE(eng::IsBlankBitmap(*image));
  // Rows come back the right way up: the sky above is bluer than the ground below.
  const Rgb top = PixelAt(*image, 2, image->Height() - 3), bottom = PixelAt(*image, 2, 2);
  EXPECT_GT(top.b - top.r, bottom.b - bottom.r);

  std::string why;
  // The directory does not exist, so the file cannot be opened. A success would leave the text
  // empty and fail the search below.
  render->RequestScreenshot((dir.Path() / "missing" / "shot.png").string(),
                            [&](bool success, const std::string& e) { why = success ? "" : e; });
  world->Step();
  EXPECT_NE(why.find("cannot write"), std::string::npos);
  // Without a callback the failure goes to the error log.
  render->RequestScreenshot((dir.Path() / "missing" / "shot.png").string());
  // The capture may start after the request because the failure is only met, and logged, during
  // the next step.
  eng::LogCapture log;
  world->Step();
  EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "screenshot failed"));
}

TEST_F(RenderTest, ParticlesAreDrawnAsBillboards) {
  AddCamera({0, 0, -6}, CameraClearFlags::SolidColor, Color(0, 0, 0));
  // The settings are made inside the batch so that the burst at its end uses them. One particle
  // without speed stays at the origin, in the middle of the picture, and equal start and end
  // colours keep its age out of the result.
  world->BeginBatch();
  eng::Object* o = world->CreateObject("Sparkle");
  auto* e = o->AddComponent<eng::ParticleEmitter>();
  e->fStartSpeed = 0;
  e->fStartSize = 2;
  e->iBurstCount = 1;
  e->startColor = e->endColor = Color(1, 1, 1, 1);
  world->EndBatch();
  const Bitmap image = Frame();
  const Rgb centre = PixelAt(image, image.Width() / 2, image.Height() / 2);
  EXPECT_GT(centre.r, 200);
  EXPECT_EQ(image.At(2, 2), 0x000000FFu);
}

TEST_F(RenderTest, MeshIndicesPastTheVerticesAreSkippedWithAWarning) {
  AddCamera({0, 0, -6}, CameraClearFlags::SolidColor, Color(0, 0, 0));
  auto mesh = eng::Primitives::Quad(3, 3);
  auto tris = mesh->GetTriangles(0);
  // The triangle 0, 1, 999 points past the vertices, and the last 2 has no partners to make a
  // triangle with. The quad's own triangles come before them and must still be drawn.
  tris.insert(tris.end(), {0, 1, 999, 2});  // one bad triangle and a stray index
  mesh->SetTriangles(tris, 0);
  eng::Object* o = world->CreateObject("Broken");
  o->AddComponent<eng::MeshRenderer>(mesh, std::vector<eng::MaterialPtr>{eng::Material::Create(Color(1, 1, 1))});
  // Capturing starts before the frame, since the indices are checked when the mesh is drawn and
  // not when they are set.
  eng::LogCapture log;
  const Bitmap image = Frame();
  EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "index past its vertices"));
  EXPECT_NE(image.At(image.Width() / 2, image.Height() / 2), 0x000000FFu);
}

TEST_F(RenderTest, EditedMeshIsUploadedAgain) {
  AddCamera({0, 0, -6}, CameraClearFlags::SolidColor, Color(0, 0, 0));
  auto mesh = eng::Primitives::Quad(3, 3);
  eng::Object* o = world->CreateObject("Quad");
  o->AddComponent<eng::MeshRenderer>(mesh, std::vector<eng::MaterialPtr>{eng::Material::Create(Color(1, 1, 1))});
  // Drawn once before the edit, so that there is an uploaded copy for the edit to replace.
  Bitmap image = Frame();
  ASSERT_NE(image.At(image.Width() / 2, image.Height() / 2), 0x000000FFu);
  // The quad spanned -1.5 to 1.5 and now spans 8.5 to 11.5, out of sight of a camera 6 units away.
  // MarkChanged has to follow, as writing to the vertices directly tells the mesh nothing.
  for (Vec3& v : mesh->vertices) v.x += 10;  // moved off screen
  mesh->MarkChanged();
  image = Frame();
  EXPECT_EQ(image.At(image.Width() / 2, image.Height() / 2), 0x000000FFu);
}

TEST_F(RenderTest, CharactersCastBlobShadowsOnReceivers) {
  Camera* camera = AddCamera({0, 0, -10});
  render->Settings().bFog = false;
  // The light moves as far in x as in z. The wall's face is at z = -0.5, 2.5 units behind the
  // sphere's centre at z = -3, so the shadow lands at x = 2.5.
  render->Settings().vLightDirection = {1, 0, 1};
  eng::MeshRenderer* wall = AddBox({0, 0, 0}, Color(0.8f, 0.8f, 0.8f), {20, 20, 1});
  eng::Object* hero = world->CreateObject("Hero");
  hero->SetPosition({0, 0, -3});
  hero->AddComponent<eng::SkinnedMeshRenderer>(eng::Primitives::Sphere(0.5f),
                                               std::vector<eng::MaterialPtr>{eng::Material::Create(Color(0, 1, 1))});
  // Along the light from the sphere's centre to the wall's face: 2.5 units across.
  const Vec3 shadow = camera->WorldToScreenPoint({2.5f, 0, -0.5f});
  // The mirror image of the shadow's point on the same flat wall: equally lit, so any difference
  // between the two is the shadow.
  const Vec3 clear = camera->WorldToScreenPoint({-2.5f, 0, -0.5f});
  // Screen points are in the game's screen pixels; the image is the window's viewport.
  const eng::Vec2 screen = camera->ScreenSize();
  // Scales from the game's screen to the image: with 750 against 150 pixels across, x = 375 is
  // read at 75.
  const auto brightness = [screen](const Bitmap& image, Vec3 at) {
    return PixelAt(image, static_cast<int>(at.x * static_cast<float>(image.Width()) / screen.x),
                   static_cast<int>(at.y * static_cast<float>(image.Height()) / screen.y)).r;
  };
  Bitmap image = Frame();
  EXPECT_EQ(brightness(image, shadow), brightness(image, clear));  // the wall takes no shadows yet
  wall->bReceiveBlobShadow = true;
  image = Frame();
  EXPECT_LT(brightness(image, shadow), brightness(image, clear) - 30);
  // An edited mesh casts from where its vertices are now: 5 units to the left, the shadow
  // lands on the other point.
  const eng::MeshPtr& sphere = hero->GetComponent<eng::SkinnedMeshRenderer>()->SharedMesh();
  // The centre is now at x = -5, and 2.5 units along the light bring the shadow to x = -2.5, the
  // point that was clear before.
  for (Vec3& v : sphere->vertices) v.x -= 5;
  sphere->MarkChanged();
  image = Frame();
  EXPECT_LT(brightness(image, clear), brightness(image, shadow) - 30);
}

TEST_F(RenderTest, WideWindowKeepsTheGameProportionsBetweenBlackBars) {
  Open(300, 267);
  // A skip raised inside Open ends only Open and not this test, so the body has to leave by itself
  // when there is no window.
  if (!window) return;
  const eng::PixelRect vp = window->GameViewport();
  EXPECT_EQ(vp.height, 267);
  // A height of 267 at 750 to 1334 gives a width of 150, and the remaining 150 pixels are split
  // into two bars of 75.
  EXPECT_EQ(vp.width, 150);
  EXPECT_EQ(vp.x, 75);
  AddCamera({0, 0, -6}, CameraClearFlags::SolidColor, Color(1, 1, 1));
  render->RenderFrame(false);
  // Reads the whole window, as a picture of the game viewport would leave the bars out. x = 10 and
  // 290 lie in the bars, 150 in the game.
  const Bitmap whole = eng::ReadBackBuffer(window->Drawable());
  EXPECT_EQ(whole.At(10, 100), 0x000000FFu);
  EXPECT_EQ(whole.At(290, 100), 0x000000FFu);
  EXPECT_EQ(whole.At(150, 100), 0xFFFFFFFFu);
  // The device and the input see the phone's screen, whatever the window's size.
  EXPECT_EQ(eng::Device::Of(*world).ScreenWidth(), 750);
  // The input's screen size is read after a step, whereas the device already gives its size before
  // one.
  world->Step();
  EXPECT_EQ(world->GetInput().ScreenWidth(), 750);
  EXPECT_EQ(world->GetInput().ScreenHeight(), 1334);
}

TEST_F(RenderTest, SimulatedPhoneShapesTheWindowViewportAndIsTheGamesScreen) {
  eng::Device& device = eng::Device::Of(*world);
  EXPECT_EQ(device.SimulatedWidth(), 750);  // taken from the window's proportions
  device.SetSimulatedScreen(1080, 2400);
  device.SetSafeArea(0, 100, 1080, 2200);
  // The height of 267 times 1080 / 2400 gives a width of 120, and the 30 pixels left over put the
  // viewport at x = 15.
  EXPECT_EQ(window->GameViewport(), (eng::PixelRect{15, 0, 120, 267}));
  EXPECT_EQ(device.ScreenWidth(), 1080);
  EXPECT_EQ(device.ScreenHeight(), 2400);
  // The safe area comes back in the simulated phone's own pixels, not in those of the much smaller
  // window.
  const eng::ViewRect safe = device.SafeArea();
  EXPECT_FLOAT_EQ(safe.y, 100);
  EXPECT_FLOAT_EQ(safe.height, 2200);
  EXPECT_FLOAT_EQ(safe.width, 1080);
}

}  // namespace
