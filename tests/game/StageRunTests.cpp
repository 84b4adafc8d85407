/*
 * Plays the stage flow frame by frame on the small fixture scene: steering, stage changes and the
 * stored progress, the star gauge, the monster warning, chopping and the countdown. Tests put the
 * game into a state by writing iGameState or calling GameManager, queue pointer input, step the
 * world and read the public fields back. StageRun starts the world in SetUp, while StageResume
 * leaves Start to the test so that the store can be filled beforehand.
 */
#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/storage/Preferences.h"
#include "game/PlayerFSM.h"
#include "tests/game/StageFixture.h"

namespace {

// One inner list per stage: a single obstacle in stage 0, none in the other two.
const std::string kItems = R"([[{"iObstacleType":1,"iObstacleCount":0,"iReverse":0,"posX":3.0,"posY":80.0,"fSawWidth":10.0}],[],[]])";
const std::string kWalls = R"([{"wave_no":0,"ltWallHeight":280.0},{"wave_no":1,"ltWallHeight":300.0},{"wave_no":2,"ltWallHeight":320.0}])";

struct StageRun : wftest::StageFixture {
  void SetUp() override {
    Start(kItems, kWalls);
    Gm().SetPlayStage(0);
  }
  // Press and release are queued together, so one frame handles the whole tap.
  void Tap() {
    world->GetInput().QueuePointerPress({375, 600});
    world->GetInput().QueuePointerRelease({375, 600});
    world->Step();
  }
};

// Speed follows the distance from the press point: 20 pixels times 0.004 gives 0.08 units a frame,
// and holding still there keeps the player moving.
TEST_F(StageRun, HeldPointerSteersLikeAJoystickUntilTheLimit) {
  Data().iGameState = GAMESTATE::PLAY;
  Gm().fSensity = 0.004f;
  eng::Object* player = Gm().player.Get();
  player->SetPosition({0, 200, -1});
  eng::Input& input = world->GetInput();
  input.QueuePointerPress({500, 600});
  world->Step();
  EXPECT_NEAR(player->Position().x, 0, 1e-5);  // a press without movement moves nothing
  input.QueuePointerMove({520, 600});
  world->Step();
  EXPECT_NEAR(player->Position().x, 0.08f, 1e-5);
  world->Step();
  EXPECT_NEAR(player->Position().x, 0.16f, 1e-5);
  // 200 frames at 0.08 would add 16 units, so the player must end at the limit of 10.
  world->Run(200);
  EXPECT_FLOAT_EQ(player->Position().x, 10);
  input.QueuePointerRelease({520, 600});
  world->Step();
  input.QueuePointerPress({100, 600});  // a new reference point: no jump
  world->Step();
  EXPECT_FLOAT_EQ(player->Position().x, 10);
}

// Were the old reference at 50 still in use, the held press at 500 would move the player by 450 *
// 0.004 = 1.8 units a frame. Standing still at -4 shows that the reference is taken anew when play
// begins.
TEST_F(StageRun, APressHeldFromTheStartJumpMovesNothingUntilItMoves) {
  Gm().fSensity = 0.004f;
  eng::Object* player = Gm().player.Get();
  eng::Input& input = world->GetInput();
  // An earlier run's reference point far to the left.
  Data().iGameState = GAMESTATE::PLAY;
  input.QueuePointerPress({50, 600});
  world->Step();
  input.QueuePointerRelease({50, 600});
  world->Step();
  Data().iGameState = GAMESTATE::IDLE;
  input.QueuePointerPress({500, 600});  // pressed during the start jump, then held still
  world->Step();
  player->SetPosition({-4, 200, -1});
  Data().iGameState = GAMESTATE::PLAY;
  world->Run(10);
  EXPECT_FLOAT_EQ(player->Position().x, -4);
  input.QueuePointerMove({520, 600});  // now it moves: measured from where steering began
  world->Step();
  EXPECT_NEAR(player->Position().x, -4 + 0.08f, 1e-5);
}

TEST_F(StageRun, SteeringCoversTheSameDistanceASecondAtAnyFrameRate) {
  Gm().fSensity = 0.004f;
  Gm().fClampX = 100;  // out of the way
  eng::Object* player = Gm().player.Get();
  eng::Input& input = world->GetInput();
  for (const int rate : {60, 144, 30}) {
    SCOPED_TRACE(rate);
    Data().iGameState = GAMESTATE::PLAY;
    player->SetPosition({0, 200, -1});
    input.QueuePointerPress({500, 600});
    world->Step(1.0f / static_cast<float>(rate));
    input.QueuePointerMove({510, 600});
    for (int frame = 0; frame < rate; ++frame) world->Step(1.0f / static_cast<float>(rate));
    EXPECT_NEAR(player->Position().x, 60 * 10 * 0.004f, 1e-3);  // 0.04 units per 1/60 s
    // Releasing here lets the next rate's press set a fresh reference point.
    input.QueuePointerRelease({510, 600});
    world->Step(1.0f / static_cast<float>(rate));
  }
}

TEST_F(StageRun, EverySetUpStartsTheProgressBarAtTheTop) {
  auto rect = [&](const char* name, float x) {
    eng::Object* o = world->CreateObject(name);
    o->AddComponent<eng::RectTransform>()->anchoredPosition.x = x;
    return o;
  };
  Gm().locationGaugeStart = rect("Start", 0);
  Gm().locationGaugeEnd = rect("End", 500);
  Gm().locationPoint = rect("Point", 0);
  eng::Image* fill = GameManager::GaugeFill(Gm().gaugeLocation.Get());
  // Close to the bottom, where the bar is nearly full, so that the zero read after the button
  // proves a reset.
  const float floor = Gm().fBaseHeight + 10;
  for (const char* button : {"retry", "next stage"}) {
    SCOPED_TRACE(button);
    Data().iGameState = GAMESTATE::PLAY;
    Gm().player->SetPosition({0, floor, -1});
    world->Step();
    ASSERT_GT(fill->FillAmount(), 0.9f);
    Gm().GameFail();
    if (std::string(button) == "retry") {
      Gm().BtnRetry();
    } else {
      Gm().NextStage();
    }
    // No frame is stepped after the button, so the button call itself has to reset the bar.
    EXPECT_EQ(fill->FillAmount(), 0);
    // The marker does not return to Start exactly: it stands 6 percent along the way, 30 of the
    // 500 units.
    EXPECT_FLOAT_EQ(Gm().locationPoint->GetComponent<eng::RectTransform>()->anchoredPosition.x, 500 * 0.06f);
  }
}

// Stage 0 and stage 1 with a branch each.
const std::string kTwoStages =
    R"([[{"iObstacleType":1,"iObstacleCount":0,"iReverse":0,"posX":3.0,"posY":80.0,"fSawWidth":10.0}],)"
    R"([{"iObstacleType":1,"iObstacleCount":0,"iReverse":0,"posX":-3.0,"posY":90.0,"fSawWidth":10.0}],[]])";

// Has no SetUp, because the stored stage and bUseReachedStage must be in place before Start builds
// the world.
struct StageResume : wftest::StageFixture {
  void Tap() {
    world->GetInput().QueuePointerPress({375, 600});
    world->GetInput().QueuePointerRelease({375, 600});
    world->Step();
  }
};

// The files hold three stages, so stage 4 plays the obstacles of 4 mod 3 = 1, while the label
// counts from one and shows 5. Retrying leaves the stored 4 alone; moving on stores 5.
TEST_F(StageResume, ALaunchStartsAtTheReachedStageAndNextStageKeepsIt) {
  store.SetInt(DataMgr::kReachedStageKey, 4);
  Start(kTwoStages, kWalls);
  world->Step();
  EXPECT_EQ(Gm().iCurStage, 4);
  EXPECT_EQ(Gm().txtStage->text, "5");
  EXPECT_FALSE(Instances(0)[0]->ActiveSelf()) << "the first stage is put away";
  ASSERT_EQ(Instances(1).size(), 1u);
  EXPECT_TRUE(Instances(1)[0]->ActiveSelf());
  Gm().BtnRetry();
  EXPECT_EQ(store.GetInt(DataMgr::kReachedStageKey), 4);
  Gm().NextStage();
  EXPECT_EQ(store.GetInt(DataMgr::kReachedStageKey), 5);
}

TEST_F(StageResume, AWonStageKeepsTheNextStageWithoutNextStageBeingPressed) {
  Start(kTwoStages, kWalls);
  world->Step();
  Data().iAxeAttackPower = {100, 100, 100, 100};  // one tap fells the tree
  Data().iGameState = GAMESTATE::PLAY;
  Gm().ActionAxe();
  // Passes the first second after the landing, in which taps do not count.
  world->Run(61);
  ASSERT_EQ(Data().iGameState, GAMESTATE::LANDING);
  Tap();
  ASSERT_EQ(Data().iGameState, GAMESTATE::RESULT);
  EXPECT_EQ(store.GetInt(DataMgr::kReachedStageKey), 1);  // quitting on the win screen keeps it
  Gm().NextStage();
  // The win has already stored 1, so pressing the button must not count the same stage twice.
  EXPECT_EQ(store.GetInt(DataMgr::kReachedStageKey), 1);
}

// With the switch off, the stored 4 neither picks the starting stage nor changes when the run
// moves on.
TEST_F(StageResume, ABotOrReplayRunNeitherReadsNorWritesIt) {
  store.SetInt(DataMgr::kReachedStageKey, 4);
  bUseReachedStage = false;
  Start(kTwoStages, kWalls);
  world->Step();
  EXPECT_EQ(Gm().iCurStage, 0);
  EXPECT_TRUE(Instances(0)[0]->ActiveSelf());
  Gm().NextStage();
  EXPECT_EQ(store.GetInt(DataMgr::kReachedStageKey), 4);
}

// With 0.1 a star, stars 1 to 3 keep axe 0, 4 to 6 give axe 1, 7 to 9 axe 2, and the tenth fills
// the gauge for axe 3. The eleventh leaves the amount at 1.
TEST_F(StageRun, StarsFillTheGaugeThroughTheAxeBands) {
  const int expectedAxe[] = {0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3};
  for (int star = 0; star < 11; ++star) {
    SCOPED_TRACE(star + 1);
    Gm().GetStarsAxeMount(0.1f);
    EXPECT_EQ(Gm().iAxeIndex, expectedAxe[star]);
  }
  EXPECT_TRUE(Gm().bPowerMax);
  EXPECT_FLOAT_EQ(Gm().fGetStarAxeBaseMount, 1);
  Gm().GaugeDown(0.2f);  // a branch at full gauge: solid again, the axe stays
  EXPECT_FLOAT_EQ(Gm().fGetStarAxeBaseMount, 0.8f);
  EXPECT_EQ(Gm().iAxeIndex, 3);
  // Taking a star picks the axe again from the amount: 0.8 + 0.1 = 0.9 lies in the band of axe 2,
  // so the axe kept through the loss is given up here.
  Gm().GetStarsAxeMount(0.1f);
  EXPECT_EQ(Gm().iAxeIndex, 2);
  // A loss larger than the amount stops at zero.
  Gm().GaugeDown(5);
  EXPECT_EQ(Gm().fGetStarAxeBaseMount, 0);
}

// Zero belongs to the right side, hand 1; only a position below zero gives hand 0.
TEST_F(StageRun, CharacterAtZeroIsWarnedOnTheRight) {
  Gm().player->SetPosition({0, 100, -1});
  Gm().ShowWarning();
  EXPECT_EQ(Gm().iMonsterHandLR, 1);
  Gm().player->SetPosition({-0.01f, 100, -1});
  Gm().ShowWarning();
  EXPECT_EQ(Gm().iMonsterHandLR, 0);
}

// The power of one chop, the number of branch pieces it leads to, and the counted tap that wins.
// At power 30 three taps make 90 and the tree still stands, so the fourth wins though there are
// only 3 pieces; at 25 four taps make 100 and both numbers are 4.
struct ChopCase {
  int power;
  int pieces;
  int winningTap;
};

class ChopTaps : public StageRun, public ::testing::WithParamInterface<ChopCase> {};

TEST_P(ChopTaps, TreeGaugeFallsByThePowerOfTheAxe) {
  const ChopCase c = GetParam();
  // The same power for the four axes, so the result does not depend on which one is held.
  Data().iAxeAttackPower = {c.power, c.power, c.power, c.power};
  Data().iGameState = GAMESTATE::PLAY;
  Gm().ActionAxe();
  EXPECT_EQ(static_cast<int>(Gm().branchCrashes.size()), c.pieces);
  Tap();  // within the first second: not counted
  EXPECT_EQ(Data().iGameState, GAMESTATE::PLAY);
  world->Run(60);
  ASSERT_EQ(Data().iGameState, GAMESTATE::LANDING);
  int taps = 0;
  // The bound of 50 ends the loop with a failed check if the gauge never empties.
  while (Data().iGameState == GAMESTATE::LANDING && taps < 50) {
    Tap();
    ++taps;
  }
  EXPECT_EQ(taps, c.winningTap);
  EXPECT_EQ(Data().iGameState, GAMESTATE::RESULT);
  EXPECT_LE(Gm().fAxeGaugeAmount, 0);
  // The swing count stops at the number of pieces: at power 30 it is 3 after four taps.
  EXPECT_EQ(Gm().iAxeSwingCount, c.pieces);
  // Winning ends the countdown timer, which is looked up by this exact string.
  EXPECT_FALSE(Gm().IsInvoking("CountDonwAxe"));
}

INSTANTIATE_TEST_SUITE_P(Powers, ChopTaps,
                         // The arithmetic for every power is in GaugeRulesTests; these play it.
                         ::testing::Values(ChopCase{30, 3, 4}, ChopCase{25, 4, 4}),
                         [](const auto& testInfo) { return "Power" + std::to_string(testInfo.param.power); });

// Reads the countdown image once a second: the first reading and five more give the glyphs 5 down
// to 0, and the stage has failed by the time 0 shows.
TEST_F(StageRun, CountdownShowsEveryNumberAndFailsOnTheLast) {
  Data().iGameState = GAMESTATE::PLAY;
  Gm().ActionAxe();
  world->Run(60);  // one second after the landing
  ASSERT_EQ(Data().iGameState, GAMESTATE::LANDING);
  world->Step();  // the timer set by the set-up routine fires in the next timer phase
  std::vector<std::string> shown{Gm().imgCountDownNum->sprite.glyphs};
  for (int second = 1; second <= 5; ++second) {
    world->Run(60);
    shown.push_back(Gm().imgCountDownNum->sprite.glyphs);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"5", "4", "3", "2", "1", "0"}));
  EXPECT_EQ(Data().iGameState, GAMESTATE::FAIL);
  EXPECT_TRUE(Gm().bCountDownEnd);
  // The label counts from one, so stage 0 reads as 1.
  EXPECT_EQ(Gm().txtFailStage->text, "STAGE 1");
  EXPECT_EQ(Gm().player->GetComponent<PlayerFSM>()->state, CHARCTERSTATE::FAIL);
  Tap();  // later taps are ignored
  EXPECT_EQ(Data().iGameState, GAMESTATE::FAIL);
  Gm().BtnRetry();  // the same stage again, the label unchanged
  EXPECT_EQ(Gm().txtStage->text, "1");
  EXPECT_EQ(Data().iGameState, GAMESTATE::FAIL);
}

}  // namespace
