#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/device/Device.h"
#include "engine/gui/TextMeasure.h"
#include "engine/scene/Object.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/TextAnchor.h"
#include "engine/ui/UiLayout.h"
#include "game/DataMgr.h"
#include "game/GameManager.h"
#include "game/GameRun.h"
#include "game/GameText.h"
#include "platform/native/TWNative.h"
#include "platform/reporting/ReportingService.h"
#include "tests/common/ScriptedNativeClass.h"
#include "tests/stagescene/GameSceneTest.h"

namespace {

constexpr float kSlack = 0.5f;  // canvas units of rounding

/// The game scene in one language, with the age question asked, so that every text is set.
struct PanelTextFit : wftest::GameSceneTest {
  std::shared_ptr<wftest::ScriptedNativeClass> sim = std::make_shared<wftest::ScriptedNativeClass>();
  eng::Preferences store;
  eng::TextMeasure measure;

  void Launch(const std::string& language) {
    world.reset();
    UseShippedData();
    TWNative::UseClass(sim);
    ASSERT_NO_FATAL_FAILURE(LoadGameScene([&](eng::World& w) {
      GameRun::Of(w).SetPreferences(&store);
      ReportingService::Of(w).Launch(store, ReportingSettings{});  // no SIM: 16 is asked
      eng::Device::Of(w).SetLanguageCode(language);
    }));
    world->Run(2);
  }
  void TearDown() override {
    world.reset();
    TWNative::UseClass(nullptr);
    GameSceneTest::TearDown();
  }

  // The rectangle a label's text must stay in: its nearest ancestor with a background of its
  // own (a panel, a button) that it lies on, or the screen; a caption placed beside its bar or
  // slider belongs to the screen.
  static std::optional<eng::UiRect> PanelOf(const eng::Object& label, const eng::UiRect& rect) {
    const eng::Vec2 centre{rect.x + rect.width / 2, rect.y + rect.height / 2};
    for (const eng::Object* o = label.Parent(); o; o = o->Parent()) {
      const std::optional<eng::UiFrame> frame = eng::UiLayout::FrameOf(*o);
      if (!frame) return std::nullopt;
      const eng::UiRect r = frame->CanvasRect();
      const eng::Image* image = o->GetComponent<eng::Image>();
      const bool bOnIt = centre.x >= r.x && centre.x <= r.XMax() && centre.y >= r.y && centre.y <= r.YMax();
      if (!o->Parent() || (image && image->color.a >= 0.5f && image->sprite.glyphs.empty() && bOnIt)) return r;
    }
    return std::nullopt;
  }

  // Checks that `label`'s text, laid out as the canvas draws it, stays inside its rectangle and
  // inside its panel.
  void ExpectFits(const eng::Label& label) {
    const eng::Object& object = label.GetObject();
    SCOPED_TRACE(object.Name() + " '" + label.text + "'");
    const std::optional<eng::UiFrame> frame = eng::UiLayout::FrameOf(object);
    ASSERT_TRUE(frame);
    const eng::UiRect rect = frame->CanvasRect();
    const eng::TextBlock block = measure.Measure(label, rect.width);
    EXPECT_LE(block.fWidth, rect.width + kSlack) << block.iLines << " line(s)";
    EXPECT_LE(block.fHeight, rect.height + kSlack) << block.iLines << " line(s) of " << label.fontSize;
    const float left = rect.x + (rect.width - block.fWidth) * eng::HorizontalFraction(label.alignment);
    const float top = rect.YMax() - (rect.height - block.fHeight) * eng::VerticalFraction(label.alignment);
    const std::optional<eng::UiRect> panel = PanelOf(object, rect);
    ASSERT_TRUE(panel);
    EXPECT_GE(left, panel->x - kSlack);
    EXPECT_LE(left + block.fWidth, panel->XMax() + kSlack);
    EXPECT_LE(top, panel->YMax() + kSlack);
    EXPECT_GE(top - block.fHeight, panel->y - kSlack);
  }
};

TEST_F(PanelTextFit, EveryTextOfEveryPanelStaysInsideItInEveryLanguage) {
  for (const char* language : {"en", "ko", "ja"}) {
    SCOPED_TRACE(language);
    ASSERT_NO_FATAL_FAILURE(Launch(language));
    GameManager* gm = GameManager::Of(*world);
    ASSERT_NE(gm, nullptr);
    std::vector<eng::Label*> labels = gm->canvasInGame->GetComponentsInChildren<eng::Label>(true);
    ASSERT_GT(labels.size(), 30u);
    for (eng::Label* label : labels) {
      if (label->text.empty()) continue;
      ExpectFits(*label);
    }
    // The texts set in play: each fail reason, and the widest stage numbers.
    for (int reason : {game_text::kFailSaw, game_text::kFailHand, game_text::kFailTime}) {
      gm->txtFailReason->text = game_text::Get(reason);
      ExpectFits(*gm->txtFailReason.Get());
    }
    gm->txtFailStage->text = game_text::Format(game_text::kStageNumber, "1000");
    ExpectFits(*gm->txtFailStage.Get());
    gm->txtReachedStage->text = game_text::Format(game_text::kReachedStage, "1000");
    ExpectFits(*gm->txtReachedStage.Get());
    EXPECT_TRUE(measure.HasEveryGlyph());
  }
}

}  // namespace
