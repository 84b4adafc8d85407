/*
 * These tests launch the game scene and follow the age question from the SIM's country to the
 * state of ReportingService. The country decides whether AgePanel asks and for which age. A tap on
 * an answer closes the panel and, in a player's run, settles consent, which is kept in the store
 * and decides whether analytics starts. Taps go through the event system by handler name, and the
 * world has to run before their effects are checked. Launching again over the same store stands
 * for the next start of the application.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Label.h"
#include "game/DataMgr.h"
#include "game/GameManager.h"
#include "game/GameRun.h"
#include "game/scene/AgePanel.h"
#include "platform/native/TWNative.h"
#include "platform/reporting/ReportingService.h"
#include "tests/common/ScriptedNativeClass.h"
#include "tests/stagescene/GameSceneTest.h"

namespace {

/// The game scene launched as the application launches it: the privacy check first, on a SIM
/// the test picks, over a progress store in memory.
struct AgePanelFixture : wftest::GameSceneTest {
  std::shared_ptr<wftest::ScriptedNativeClass> sim = std::make_shared<wftest::ScriptedNativeClass>();
  // The world holds a pointer to this store. It outlives each world, so an answer given in one
  // launch is there for the next.
  eng::Preferences store;

  // The SIM's country has to be in place before the scene loads, since the panel is decided during
  // the launch. Without a country the SIM reports none. The store is handed over inside the
  // callback, before reporting launches on it.
  void Launch(std::optional<std::string> country, RunOrigin origin = RunOrigin::Player) {
    UseShippedData();
    TWNative::UseClass(sim);
    sim->simCode = std::move(country);
    ReportingSettings settings;  // no collector: the outbox keeps the events
    settings.origin = origin;
    ASSERT_NO_FATAL_FAILURE(LoadGameScene([&](eng::World& w) {
      GameRun::Of(w).SetPreferences(&store);
      ReportingService::Of(w).Launch(store, settings);
    }));
    world->Run(2);
  }
  // The world goes first, while the scripted SIM is still installed and the store it points to
  // still exists.
  void TearDown() override {
    world.reset();
    TWNative::UseClass(nullptr);
    GameSceneTest::TearDown();
  }

  // Inactive children are searched too, because a closed panel still has to be found. The
  // reference is good only until the world is reset.
  AgePanel& Panel() const {
    std::vector<AgePanel*> panels = GameManager::Of(*world)->canvasInGame->GetComponentsInChildren<AgePanel>(true);
    EXPECT_EQ(panels.size(), 1u);
    return *panels.at(0);
  }
  bool Shown() const { return Panel().panelAge->ActiveInHierarchy(); }
  bool Click(const char* handler) { return eng::EventSystem::Of(*world).RunUiAction(handler, std::nullopt); }
};

TEST_F(AgePanelFixture, AsksForTheMinimumAgeAndStartsReportingOnceTheAnswerAllowsIt) {
  Launch("us");
  ASSERT_TRUE(Shown());
  EXPECT_EQ(Panel().txtQuestion->text, "ARE YOU 13 OR OLDER?");
  EXPECT_EQ(Panel().txtOfAge->text, "13 OR OLDER");
  EXPECT_EQ(Panel().txtUnderAge->text, "UNDER 13");
  // The game's start of analytics waits for the answer.
  EXPECT_FALSE(log.Contains("analytics (desktop stand-in): initialized"));

  ASSERT_TRUE(Click("BtnAgeOver"));
  world->Run(1);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(ReportingService::Of(*world).State(), ConsentState::Given);
  // The age that was asked for is stored beside the answer.
  EXPECT_EQ(store.GetInt(ReportingConsent::kAgeGateKey), 13);
  EXPECT_EQ(store.GetInt(ReportingConsent::kAgeBandKey), ReportingConsent::kOfAge);
  EXPECT_TRUE(log.Contains(eng::LogLevel::Info, "analytics (desktop stand-in): initialized"));
  EXPECT_EQ(ReportingService::Of(*world).Outbox().Count(), 1u);  // the session start
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 0);
}

TEST_F(AgePanelFixture, UnderTheAgeReportingStaysOffAndThePanelDoesNotAskAgain) {
  // With no country known the higher age is asked, 16 rather than the 13 of "us".
  Launch(std::nullopt);  // no SIM: 16
  ASSERT_TRUE(Shown());
  EXPECT_EQ(Panel().txtQuestion->text, "ARE YOU 16 OR OLDER?");
  ASSERT_TRUE(Click("BtnAgeUnder"));
  world->Run(1);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(ReportingService::Of(*world).State(), ConsentState::Refused);
  EXPECT_EQ(ReportingService::Of(*world).Outbox().Count(), 0u);
  EXPECT_FALSE(log.Contains("analytics (desktop stand-in): initialized"));

  // The next launch remembers the answer.
  world.reset();
  // Same store, new world: the refusal is read back and the question isn't put again.
  Launch(std::nullopt);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(ReportingService::Of(*world).State(), ConsentState::Refused);
}

TEST_F(AgePanelFixture, AReplaysTapClosesThePanelButAnswersNothing) {
  Launch("us", RunOrigin::Replay);
  ASSERT_TRUE(Shown());
  ASSERT_TRUE(Click("BtnAgeOver"));
  world->Run(1);
  EXPECT_FALSE(Shown());  // the run goes on as it went when it was recorded
  // No answer is stored, so reporting stays without permission although the button was the one for
  // being of age.
  EXPECT_FALSE(store.HasKey(ReportingConsent::kAgeBandKey));
  EXPECT_FALSE(ReportingService::Of(*world).Permits());
  EXPECT_EQ(ReportingService::Of(*world).Outbox().Count(), 0u);
  EXPECT_FALSE(log.Contains("analytics (desktop stand-in): initialized"));
}

TEST_F(AgePanelFixture, TheQuestionGoesWithTheTapThatStartsTheFallAndUnderTheQuitPanel) {
  Launch(std::nullopt);
  ASSERT_TRUE(Shown());
  ASSERT_TRUE(eng::EventSystem::Of(*world).RunUiAction("BtnTapToStart", std::nullopt));
  world->Run(1);
  // The jump has begun and "DODGE AND FALL!" shows while the game still waits to fall.
  ASSERT_TRUE(GameManager::Of(*world)->panelFalltoEscape->ActiveInHierarchy());
  ASSERT_NE(DataMgr::Of(*world)->iGameState, GAMESTATE::PLAY);
  EXPECT_FALSE(Shown());

  world.reset();
  // Starting the fall answered nothing, so the store still has no age band and the question comes
  // back.
  Launch(std::nullopt);
  ASSERT_TRUE(Shown());
  // Press and release are queued with a run between them, so the game sees them as separate
  // inputs.
  world->GetInput().QueueKey("Escape", true);
  world->Run(1);
  world->GetInput().QueueKey("Escape", false);
  world->Run(1);
  EXPECT_FALSE(Shown());
  ASSERT_TRUE(Click("BtnKeepPlaying"));
  world->Run(1);
  // The quit panel only covered the question; once it closes, the unanswered question shows again.
  EXPECT_TRUE(Shown());
}

TEST_F(AgePanelFixture, PlayGoesOnUnansweredWithThePanelOutOfTheWay) {
  Launch("NO");
  ASSERT_TRUE(Shown());
  ASSERT_TRUE(Click("BtnTapToStart"));
  world->Run(90);
  ASSERT_EQ(DataMgr::Of(*world)->iGameState, GAMESTATE::PLAY);
  EXPECT_FALSE(Shown());  // never over the fall or the chop
  // Playing on doesn't count as an answer in either direction.
  EXPECT_TRUE(ReportingService::Of(*world).AwaitsAgeBand());
}

TEST_F(AgePanelFixture, NoPanelWhereNoRegimeApplies) {
  Launch("CH");
  EXPECT_FALSE(Shown());
  // Analytics starts during the launch here, without waiting for a tap.
  EXPECT_TRUE(log.Contains(eng::LogLevel::Info, "analytics (desktop stand-in): initialized"));
}

}  // namespace
