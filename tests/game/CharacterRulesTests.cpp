/*
 * Calls the contact and trigger handlers of the player, the giant and the obstacles directly, then
 * checks the game state, the state machines and the objects they change. The fixture starts stage
 * 0 with three known obstacles and leaves iGameState to the tests, because what a contact does
 * depends on it. Delays and clips are passed by running the world for a number of frames, at about
 * 60 to the second, so 61 frames stand for just over one second and 91 for just over one and a
 * half.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/Monster.h"
#include "game/MonsterFSM.h"
#include "game/Obstacle.h"
#include "game/Player.h"
#include "game/PlayerFSM.h"
#include "tests/game/StageFixture.h"

namespace {

// Stage 0: a hand trap, a saw and a branch.
const std::string kItems =
    R"([[{"iObstacleType":2,"iObstacleCount":0,"iReverse":0,"posX":0.0,"posY":200.0,"fSawWidth":10.0},)"
    R"({"iObstacleType":0,"iObstacleCount":0,"iReverse":0,"posX":-2.0,"posY":150.0,"fSawWidth":10.0},)"
    R"({"iObstacleType":1,"iObstacleCount":0,"iReverse":0,"posX":3.0,"posY":100.0,"fSawWidth":10.0}],[],[]])";
const std::string kWalls = R"([{"wave_no":0,"ltWallHeight":280.0},{"wave_no":1,"ltWallHeight":300.0},{"wave_no":2,"ltWallHeight":320.0}])";

struct CharacterRules : wftest::StageFixture {
  void SetUp() override {
    Start(kItems, kWalls);
    Gm().SetPlayStage(0);
    world->Step();
  }
  eng::Object* PlayerObj() { return Gm().player.Get(); }
  PlayerFSM& Fsm() { return *PlayerObj()->GetComponent<PlayerFSM>(); }
  Player& ThePlayer() { return *PlayerObj()->GetComponent<Player>(); }
  eng::Object* Tagged(const std::string& name, const std::string& tag) {
    eng::Object* o = world->CreateObject(name);
    o->SetTag(tag);
    return o;
  }
  // Only the object is filled in, so a test can hand a contact to a handler without a real
  // collision.
  static eng::Contact With(eng::Object* other) {
    eng::Contact c;
    c.object = other;
    return c;
  }
};

TEST_F(CharacterRules, HandTrapEnteredTwiceWarnsAndSwingsOnce) {
  Obstacle* hand = Instances(0)[0]->GetComponent<Obstacle>();
  eng::Collider& playerCollider = *PlayerObj()->GetComponent<eng::BoxCollider>();
  PlayerObj()->GetComponent<eng::Rigidbody>()->SetKinematic(true);  // holds its height
  PlayerObj()->SetPosition({3, 210, -1});
  hand->OnTriggerEnter(playerCollider);
  EXPECT_TRUE(hand->bHandReady);
  EXPECT_EQ(Gm().iMonsterHandLR, 1);
  // The second entry comes from the other side, x = -3 after 3, where a side chosen afresh could
  // differ from 1.
  PlayerObj()->SetPosition({-3, 205, -1});
  hand->OnTriggerEnter(playerCollider);  // armed once per run: nothing
  EXPECT_EQ(Gm().iMonsterHandLR, 1);
  world->Run(95);  // 1.5 s later the hands come down on the warned side
  // The kinematic player still stands at 205, so the hands are measured from that height and not
  // from the 210 at which the trap was armed.
  EXPECT_FLOAT_EQ(Gm().monsterHands->Position().y, Gm().fArmDist + PlayerObj()->Position().y);
  EXPECT_FLOAT_EQ(Gm().monsterHands->Position().x, Gm().posMonsterSpawns[1]->Position().x);
}

TEST_F(CharacterRules, ObstacleActsOnTheFirstSolidContactOnlyButTrashAlwaysGoes) {
  // Instances follow the order of kItems: 0 is the hand trap, 1 the saw, 2 the branch.
  eng::Object* branch = Instances(0)[2];
  Data().iGameState = GAMESTATE::PLAY;
  Gm().fGetStarAxeBaseMount = 0.5f;
  ThePlayer().OnContactEnter(With(branch));
  EXPECT_FALSE(branch->GetComponent<Obstacle>()->bColl);
  EXPECT_FLOAT_EQ(Gm().fGetStarAxeBaseMount, 0.5f - Data().fBranchDamage);
  ThePlayer().OnContactEnter(With(branch));  // bColl is off: no second damage
  EXPECT_FLOAT_EQ(Gm().fGetStarAxeBaseMount, 0.5f - Data().fBranchDamage);
  // The Ref turns false once its object is destroyed, and destruction is carried out at the end of
  // a frame, hence the Step before the check.
  eng::Ref<eng::Object> trash = Tagged("piece", "TRASH");
  ThePlayer().OnContactEnter(With(trash.Get()));
  world->Step();
  EXPECT_FALSE(trash);
}

TEST_F(CharacterRules, SawContactCrashesAndFails) {
  Data().iGameState = GAMESTATE::PLAY;
  ThePlayer().OnContactEnter(With(Instances(0)[1]));
  EXPECT_EQ(Fsm().state, CHARCTERSTATE::CRASH);
  EXPECT_EQ(Data().iGameState, GAMESTATE::FAIL);
  // Gravity does not move a kinematic body, so the fall ends with the crash.
  EXPECT_TRUE(PlayerObj()->GetComponent<eng::Rigidbody>()->IsKinematic());
}

TEST_F(CharacterRules, FloorStartsTheChopOnceAndOnlyInPlay) {
  eng::Object* floor = Tagged("floor", "FLOOR");
  ThePlayer().OnContactEnter(With(floor));  // not in PLAY: ignored
  EXPECT_FALSE(Gm().bArriveFloor);
  Data().iGameState = GAMESTATE::PLAY;
  ThePlayer().OnContactEnter(With(floor));
  EXPECT_TRUE(Gm().bArriveFloor);
  EXPECT_EQ(Fsm().state, CHARCTERSTATE::WINPOSE);
  // Counted after the first contact, so a second chop would show as extra pieces.
  const std::size_t pieces = Gm().branchCrashes.size();
  ThePlayer().OnContactEnter(With(floor));  // a second floor contact starts nothing
  world->Run(61);
  EXPECT_EQ(Data().iGameState, GAMESTATE::LANDING);
  EXPECT_EQ(Gm().branchCrashes.size(), pieces);
}

// The value put in iAxeIndex and whether the stage is expected to fail with it.
struct HandCase {
  int axe;
  bool fails;
};

class HandContact : public CharacterRules, public ::testing::WithParamInterface<HandCase> {};

TEST_P(HandContact, GaugeDropsThenAFullAxeReplaysElseTheStageFails) {
  const HandCase c = GetParam();
  Data().iGameState = GAMESTATE::PLAY;
  Gm().iAxeIndex = c.axe;
  Gm().fGetStarAxeBaseMount = 1.0f;
  eng::Object* hands = Tagged("hands", "MONSTERHAND");
  auto* handBox = hands->AddComponent<eng::BoxCollider>();
  ThePlayer().OnTriggerEnter(*handBox);
  EXPECT_FLOAT_EQ(Gm().fGetStarAxeBaseMount, 1.0f - Data().fMonsterHandDamage);
  EXPECT_FLOAT_EQ(PlayerObj()->Position().z, 5);
  EXPECT_EQ(Data().iGameState == GAMESTATE::FAIL, c.fails);
  if (c.fails) return;
  EXPECT_EQ(Fsm().state, CHARCTERSTATE::LANDING);
  // Just over 1.5 s in LANDING lead to CRASH, with the body no longer kinematic; the same time
  // once more leads to CUT.
  world->Run(91);
  EXPECT_EQ(Fsm().state, CHARCTERSTATE::CRASH);
  EXPECT_FALSE(PlayerObj()->GetComponent<eng::Rigidbody>()->IsKinematic());
  world->Run(91);
  EXPECT_EQ(Fsm().state, CHARCTERSTATE::CUT);
}

// Index 2 is the highest that still fails and 3 is the full axe, so the pair pins down the
// boundary.
INSTANTIATE_TEST_SUITE_P(Axes, HandContact,
                         ::testing::Values(HandCase{0, true}, HandCase{2, true}, HandCase{3, false}),
                         [](const auto& testInfo) { return "Axe" + std::to_string(testInfo.param.axe); });

TEST_F(CharacterRules, StartJumpClipEndSwitchesToThePlay) {
  Data().iGameState = GAMESTATE::FAIL;  // a retry after a failure still starts the descent
  Fsm().SetState(CHARCTERSTATE::STARTJUMP);
  // 20 frames are about 0.33 s, short of the clip's end; the next 20 bring the total to about 0.67
  // s.
  world->Run(20);
  EXPECT_EQ(Data().iGameState, GAMESTATE::FAIL);  // the clip (0.5 s) is still playing
  world->Run(20);
  EXPECT_EQ(Data().iGameState, GAMESTATE::PLAY);
  EXPECT_EQ(Fsm().state, CHARCTERSTATE::CUT);
  EXPECT_NEAR(ThePlayer().objCharacter->LocalEulerAngles().x, 90, 1e-3);
}

TEST_F(CharacterRules, AxeClipEndsInTheWinPoseOnlyOnceTheStageIsWon) {
  eng::Animator* anim = Fsm()._a.Get();
  anim->speed = 3;
  anim->Play("AXE");
  Fsm().SetState(CHARCTERSTATE::AXE);
  // At triple speed the clip ends after about 0.17 s, well within 20 frames.
  world->Run(20);  // 0.5 s clip at speed 3
  EXPECT_EQ(anim->speed, 1);
  EXPECT_EQ(Fsm().state, CHARCTERSTATE::AXE);  // not won: the routine starts over
  Data().iGameState = GAMESTATE::RESULT;
  anim->Play("AXE");
  Fsm().SetState(CHARCTERSTATE::AXE);
  world->Run(40);
  EXPECT_EQ(Fsm().state, CHARCTERSTATE::WINPOSE);
}

TEST_F(CharacterRules, CrashClipEndMovesOnToFlying) {
  Fsm().SetState(CHARCTERSTATE::CRASH);
  world->Run(45);
  EXPECT_EQ(Fsm().state, CHARCTERSTATE::FLYING);
  EXPECT_NEAR(ThePlayer().objCharacter->LocalEulerAngles().y, 180, 1e-3);
}

TEST_F(CharacterRules, GiantLandsOnceAndTrashVanishesInEveryState) {
  Monster* giant = Gm().monster->GetComponent<Monster>();
  eng::Object* floor = Tagged("floor", "FLOOR");
  giant->OnContactEnter(With(floor));  // not RESULT: nothing
  EXPECT_FALSE(Gm().bMonsterDrop);
  Data().iGameState = GAMESTATE::RESULT;
  giant->OnContactEnter(With(floor));
  EXPECT_TRUE(Gm().bMonsterDrop);
  EXPECT_EQ(Gm().monster->GetComponent<MonsterFSM>()->state, CHARCTERSTATE::CRASH);
  EXPECT_EQ(log.Count(eng::LogLevel::Info) > 0, true);
  // IDLE serves as a marker: a second landing would set CRASH again.
  Gm().monster->GetComponent<MonsterFSM>()->SetState(CHARCTERSTATE::IDLE);
  giant->OnContactEnter(With(floor));  // a bounce does not land it again
  EXPECT_EQ(Gm().monster->GetComponent<MonsterFSM>()->state, CHARCTERSTATE::IDLE);
  world->Run(61);
  EXPECT_TRUE(Gm().panelResult->ActiveSelf());
  EXPECT_EQ(Gm().txtSuccessStage->text, "STAGE 1");
  eng::Ref<eng::Object> trash = Tagged("piece", "TRASH");
  Data().iGameState = GAMESTATE::PLAY;
  giant->OnContactEnter(With(trash.Get()));
  world->Step();
  EXPECT_FALSE(trash);
}

TEST_F(CharacterRules, WinningTapInTheFrameOfTheLastCountdownStepWins) {
  Data().iAxeAttackPower = {10, 10, 10, 10};
  Data().iGameState = GAMESTATE::PLAY;
  // Starts the countdown; its steps come 60 frames apart, so after step 5 the run of 59 frames
  // stops one frame short of the last.
  Gm().ActionAxe();
  while (Gm().iCountDownAxe < 5) world->Step();
  world->Run(59);  // the last number is due in the next frame's timer phase
  Gm().fAxeGaugeAmount = 0.1f;  // one tap from empty
  // Press and release are queued for one frame, so the tap is complete in the very Step where the
  // countdown would run out.
  world->GetInput().QueuePointerPress({375, 600});
  world->GetInput().QueuePointerRelease({375, 600});
  world->Step();
  EXPECT_EQ(Data().iGameState, GAMESTATE::RESULT);  // the tap runs before the timers
  EXPECT_FALSE(Gm().bCountDownEnd);
  // Two more seconds show that no timer left over from the countdown turns the win into a failure.
  world->Run(120);
  EXPECT_EQ(Data().iGameState, GAMESTATE::RESULT);
}

}  // namespace
