#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/EditorScene.h"
#include "editor/MaptoolsEditor.h"
#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "game/GameManager.h"
#include "game/Maptools.h"
#include "tests/stagescene/GameSceneTest.h"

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

/// The game scene with its editor built headless on simulated phones, over a private copy of
/// the shipped data.
struct ScreenFittingScene : wftest::GameSceneTest {
  eng::ViewRect safe;

  void SetUp() override {
    UseShippedData();
    editor = EditorSceneHooks();
  }
  MaptoolsEditor& Editor() const { return *dynamic_cast<MaptoolsEditor*>(Maptools::Of(*world)); }
  /// Builds the game scene afresh on `phone` and runs its first frame.
  void Fit(const Phone& phone) {
    ASSERT_NO_FATAL_FAILURE(LoadGameScene([&](eng::World& w) {
      eng::Device& device = eng::Device::Of(w);
      device.SetSimulatedScreen(phone.width, phone.height);
      if (phone.safe.width > 0) device.SetSafeArea(phone.safe.x, phone.safe.y, phone.safe.width, phone.safe.height);
      safe = device.SafeArea();
    }));
    world->Step();
  }

  bool Inside(const eng::UiRect& r) const {
    return r.XMin() >= safe.x - kPixel && r.YMin() >= safe.y - kPixel && r.XMax() <= safe.x + safe.width + kPixel &&
           r.YMax() <= safe.y + safe.height + kPixel;
  }
  /// The names of the buttons and labels of both canvases, shown or not, that reach outside the
  /// safe area.
  std::vector<std::string> OutsideSafeArea() const {
    std::vector<std::string> outside;
    GameManager* gm = GameManager::Of(*world);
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

TEST_F(ScreenFittingScene, EveryButtonAndLabelLiesInTheSafeAreaAndThePictureKeepsItsProportions) {
  for (const Phone& phone : kPhones) {
    SCOPED_TRACE(phone.name);
    ASSERT_NO_FATAL_FAILURE(Fit(phone));
    Editor().BtnPlay();  // the editor canvas is fitted when first shown
    world->Step();
    EXPECT_EQ(OutsideSafeArea(), std::vector<std::string>{});

    GameManager* gm = GameManager::Of(*world);
    for (const auto& camera : {gm->playCamera, gm->endCamera, gm->failCamera}) {
      SCOPED_TRACE(camera->Name());
      const eng::ViewRect p = Picture(camera);
      EXPECT_TRUE(Inside({p.x, p.y, p.width, p.height}));
      // Never wider than the reference, never taller than the tallest picture.
      EXPECT_LE(p.width / p.height, 750.0f / 1334 + 1e-3f);
      EXPECT_GE(p.width / p.height, 750.0f / 1500 - 1e-3f);
    }
    // The editor's view reaches under the notch, at the same proportion limits.
    const eng::ViewRect edit = Picture(Maptools::Of(*world)->maptoolCamera);
    EXPECT_LE(edit.width / edit.height, 750.0f / 1334 + 1e-3f);
  }
}

TEST_F(ScreenFittingScene, TheEditorPanelsLeaveTheWallInSightOnEveryShape) {
  for (const Phone& phone : kPhones) {
    SCOPED_TRACE(phone.name);
    ASSERT_NO_FATAL_FAILURE(Fit(phone));
    Editor().BtnPlay();  // to the editor view
    world->Step();
    eng::Object* top = world->Find("TopPanel");
    eng::Object* bottom = world->Find("BottomPanel");
    ASSERT_NE(top, nullptr);
    ASSERT_NE(bottom, nullptr);
    const float between = top->GetComponent<eng::RectTransform>()->ScreenRect().YMin() -
                          bottom->GetComponent<eng::RectTransform>()->ScreenRect().YMax();
    // As on the reference phone, where the panels leave 42 % of the height to the wall.
    EXPECT_GT(between / safe.height, 0.4f);
  }
}

}  // namespace
