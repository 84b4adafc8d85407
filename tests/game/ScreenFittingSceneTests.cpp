#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/device/Device.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "engine/storage/UserDir.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "game/GameManager.h"
#include "game/GameScene.h"
#include "game/Maptools.h"
#include "game/scene/GameSceneLayout.h"
#include "platform/screen/ScreenShape.h"
#include "tests/common/TempDir.h"

namespace {

/// A phone the game is fitted to.
struct Phone {
  const char* name;
  int width, height;
  eng::ViewRect safe;  // the whole screen when its width is 0
};
constexpr eng::ViewRect kWholeScreen{0, 0, 0, 0};

// 9:16, 9:19.5 with a notch and a home bar, 9:20, and a 3:4 tablet.
const Phone kPhones[] = {
    {"9:16", 1080, 1920, kWholeScreen},
    {"9:19.5 notch", 1125, 2436, {0, 102, 1125, 2202}},
    {"9:20", 1080, 2400, kWholeScreen},
    {"3:4", 1536, 2048, kWholeScreen},
};

constexpr float kPixel = 0.5f;  // rounding allowance, in screen pixels

/// The game scene built headless on a simulated phone, over a private copy of the shipped data.
struct FittedScene {
  wftest::TempDir dir;
  eng::LogCapture log;
  std::unique_ptr<eng::World> world;
  eng::ViewRect safe;

  explicit FittedScene(const Phone& phone) {
    wftest::CopyShippedData(dir.Path() / "data");
    eng::Resources::SetDataDir(dir.Path() / "data");
    eng::UserDir::SetOverride(dir.Path() / "user");
    world = std::make_unique<eng::World>();
    eng::Device& device = eng::Device::Of(*world);
    device.SetSimulatedScreen(phone.width, phone.height);
    if (phone.safe.width > 0) device.SetSafeArea(phone.safe.x, phone.safe.y, phone.safe.width, phone.safe.height);
    safe = device.SafeArea();
    RegisterGameScenes(*world);
    world->RegisterScene("scene", BuildGameSceneObjects);
    EXPECT_TRUE(world->LoadSceneNow("scene"));
    world->Step();
  }
  ~FittedScene() {
    world.reset();
    eng::Resources::SetDataDir("data");
    eng::UserDir::SetOverride({});
  }

  bool Inside(const eng::UiRect& r) const {
    return r.XMin() >= safe.x - kPixel && r.YMin() >= safe.y - kPixel && r.XMax() <= safe.x + safe.width + kPixel &&
           r.YMax() <= safe.y + safe.height + kPixel;
  }
  /// The names of the buttons and labels of both canvases, shown or not, that reach outside the
  /// safe area.
  std::vector<std::string> OutsideSafeArea() const {
    std::vector<std::string> outside;
    GameManager* gm = GameManager::Ins();
    for (const auto& canvas : {gm->canvasInGame, gm->canvasEdit}) {
      for (eng::Button* b : canvas->GetComponentsInChildren<eng::Button>(true)) {
        if (!Inside(b->GetComponent<eng::RectTransform>()->ScreenRect())) outside.push_back(b->GetObject().Name());
      }
      for (eng::Label* l : canvas->GetComponentsInChildren<eng::Label>(true)) {
        if (!Inside(l->GetComponent<eng::RectTransform>()->ScreenRect())) outside.push_back(l->GetObject().Name());
      }
    }
    return outside;
  }
  /// A camera's picture in screen pixels.
  static eng::ViewRect Picture(const eng::Ref<eng::Object>& camera) {
    camera->SetActive(true);  // the fitters act on first activation
    return camera->GetComponent<eng::Camera>()->PixelViewport();
  }
};

TEST(ScreenFittingScene, EveryButtonAndLabelLiesInTheSafeAreaAndThePictureKeepsItsProportions) {
  for (const Phone& phone : kPhones) {
    SCOPED_TRACE(phone.name);
    FittedScene scene(phone);
    Maptools::Ins()->BtnPlay();  // the editor canvas is fitted when first shown
    scene.world->Step();
    EXPECT_EQ(scene.OutsideSafeArea(), std::vector<std::string>{});

    GameManager* gm = GameManager::Ins();
    for (const auto& camera : {gm->playCamera, gm->endCamera, gm->failCamera}) {
      SCOPED_TRACE(camera->Name());
      const eng::ViewRect p = FittedScene::Picture(camera);
      EXPECT_TRUE(scene.Inside({p.x, p.y, p.width, p.height}));
      // Never wider than the reference, never taller than the tallest picture.
      EXPECT_LE(p.width / p.height, 750.0f / 1334 + 1e-3f);
      EXPECT_GE(p.width / p.height, 750.0f / 1500 - 1e-3f);
    }
    // The editor's view reaches under the notch, at the same proportion limits.
    const eng::ViewRect edit = FittedScene::Picture(Maptools::Ins()->maptoolCamera);
    EXPECT_LE(edit.width / edit.height, 750.0f / 1334 + 1e-3f);
  }
}

TEST(ScreenFittingScene, TheEditorPanelsLeaveTheWallInSightOnEveryShape) {
  for (const Phone& phone : kPhones) {
    SCOPED_TRACE(phone.name);
    FittedScene scene(phone);
    Maptools::Ins()->BtnPlay();  // to the editor view
    scene.world->Step();
    eng::Object* top = scene.world->Find("TopPanel");
    eng::Object* bottom = scene.world->Find("BottomPanel");
    ASSERT_NE(top, nullptr);
    ASSERT_NE(bottom, nullptr);
    const float between = top->GetComponent<eng::RectTransform>()->ScreenRect().YMin() -
                          bottom->GetComponent<eng::RectTransform>()->ScreenRect().YMax();
    // As on the reference phone, where the panels leave 42 % of the height to the wall.
    EXPECT_GT(between / scene.safe.height, 0.4f);
  }
}

TEST(ScreenShape, RefusesShapesThatCannotBeFitted) {
  struct Case {
    ScreenShape shape;
    const char* problem;  // a part of the message; empty for a shape that fits
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {{750, 1334, {}}, ""},
      {{1125, 2436, std::array<float, 4>{0, 102, 1125, 2202}}, ""},
      {{1125, 2436, std::array<float, 4>{0, 0, 1125, 2436}}, ""},
      {{0, 0, {}}, "must be positive"},
      {{-1080, 1920, {}}, "must be positive"},
      {{1080, 1920, std::array<float, 4>{nan, 0, 1080, 1920}}, "must be a number"},
      {{1080, 1920, std::array<float, 4>{0, 0, 0, 1920}}, "must be positive"},
      {{1080, 1920, std::array<float, 4>{-1, 0, 1080, 1920}}, "inside the 1080x1920 screen"},
      {{1080, 1920, std::array<float, 4>{0, 100, 1080, 1900}}, "inside the 1080x1920 screen"},
      {{750, 1334, std::array<float, 4>{0, 0, 1125, 2436}}, "inside the 750x1334 screen"},
  };
  for (const Case& c : cases) {
    const std::string problem = c.shape.Problem();
    SCOPED_TRACE(problem);
    if (*c.problem == 0) {
      EXPECT_EQ(problem, "");
    } else {
      EXPECT_NE(problem.find(c.problem), std::string::npos);
    }
  }
}

}  // namespace
