// The run's most visible rules, played through the physics of the real game scene: the full
// gauge's power mode and the hit that ends it, a saw smashed in power mode breaking apart, a
// star that counts once however often the character passes it, and a special star picked up.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Label.h"
#include "game/DataMgr.h"
#include "game/GameManager.h"
#include "game/Obstacle.h"
#include "game/PlayerFSM.h"
#include "tests/stagescene/GameSceneTest.h"

namespace {

constexpr int kFragmentLayer = 8;

std::string Record(int type, double x, double y, int count = 0, double width = 0) {
  return "{\"iObstacleType\":" + std::to_string(type) + ",\"iObstacleCount\":" + std::to_string(count) +
         ",\"iReverse\":0,\"posX\":" + std::to_string(x) + ",\"posY\":" + std::to_string(y) +
         ",\"fSawWidth\":" + std::to_string(width) + "}";
}

/// The real game scene over a stage file of the test's own, run up to the fall.
struct RunRules : wftest::GameSceneTest {
  /// Writes stage 0 from `records`, builds the scene, taps to start and waits for the fall.
  void Start(const std::string& records) {
    const std::string items = "[[" + records + "],[],[]]";
    const std::string walls = R"([{"wave_no":0,"ltWallHeight":280.0},{"wave_no":1,"ltWallHeight":300.0},)"
                              R"({"wave_no":2,"ltWallHeight":320.0}])";
    ASSERT_NO_FATAL_FAILURE(UseStageData(items, walls));
    ASSERT_NO_FATAL_FAILURE(LoadGameScene());
    world->Run(30);
    ASSERT_TRUE(eng::EventSystem::Of(*world).RunUiAction("BtnTapToStart", std::nullopt));
    for (int i = 0; i < 240 && Data().iGameState != GAMESTATE::PLAY; ++i) world->Step();
    ASSERT_EQ(Data().iGameState, GAMESTATE::PLAY);
  }

  DataMgr& Data() { return *DataMgr::Of(*world); }
  GameManager& Gm() { return *GameManager::Of(*world); }
  eng::Object& ThePlayer() { return *Gm().player.Get(); }
  eng::Object* Instance(int k) { return Data().stageObstacles.at(0).at(static_cast<std::size_t>(k)).Get(); }

  /// Puts the character at rest `above` units over height `y` on the lane's x and lets it fall
  /// until it is `below` units under `y` (or two seconds have passed).
  /// Fragments that breaking made during the fall are added to `made` (pieces the character
  /// touches go at once, as the rules say, so they are counted as they appear).
  void FallPast(float x, float y, float above = 4, float below = 3, std::set<eng::Object*>* made = nullptr) {
    ThePlayer().SetPosition({x, y + above, -1});
    if (auto* body = ThePlayer().GetComponent<eng::Rigidbody>()) body->SetVelocity({0, 0, 0});
    for (int i = 0; i < 120 && ThePlayer().Position().y > y - below; ++i) {
      world->Step();
      if (made) {
        for (eng::Object* o : world->FindWithTag("TRASH")) {
          if (o->Layer() == kFragmentLayer) made->insert(o);
        }
      }
    }
  }
  /// The pieces that breaking has made so far.
  int Fragments() {
    int n = 0;
    for (eng::Object* o : world->FindWithTag("TRASH")) n += o->Layer() == kFragmentLayer ? 1 : 0;
    return n;
  }
  static bool IsTrigger(eng::Object* o) {
    const auto* box = o ? o->GetComponent<eng::BoxCollider>() : nullptr;
    return box && box->IsTrigger();
  }
};

TEST_F(RunRules, PowerModeTurnsBranchesAndSawsIntoTriggersAndAHitTurnsThemBack) {
  Start(Record(OBSTACLETYPE::WOOD, -5, 200) + "," + Record(OBSTACLETYPE::SAW, 4, 150, 0, 0.5) + "," +
        Record(OBSTACLETYPE::STAR, 0, 100));
  EXPECT_FALSE(IsTrigger(Instance(0)));
  EXPECT_FALSE(IsTrigger(Instance(1)));
  Gm().GetStarsAxeMount(1);
  ASSERT_TRUE(Gm().bPowerMax);
  EXPECT_TRUE(IsTrigger(Instance(0)));
  EXPECT_TRUE(IsTrigger(Instance(1)));
  EXPECT_TRUE(Instance(2)->GetComponent<eng::Collider>()->IsTrigger()) << "a star is always a trigger";

  Gm().GaugeDown(Data().fBranchDamage);
  EXPECT_FALSE(IsTrigger(Instance(0)));
  EXPECT_FALSE(IsTrigger(Instance(1)));
  EXPECT_EQ(Gm().iAxeIndex, 3) << "a hit keeps the axe the stars earned";

  // Solid again: the saw stops the fall and fails the stage.
  FallPast(Instance(1)->Position().x, static_cast<float>(Data().ltStage[0][1].posY));
  EXPECT_EQ(Data().iGameState, GAMESTATE::FAIL);
  EXPECT_TRUE(ThePlayer().GetComponent<eng::Rigidbody>()->IsKinematic()) << "the saw stopped the character";
  EXPECT_TRUE(Instance(1)->ActiveSelf()) << "and was not smashed";
}

TEST_F(RunRules, AtFullGaugeTheCharacterFallsThroughBranchAndSawAndBothBreakApart) {
  Start(Record(OBSTACLETYPE::WOOD, 0, 200) + "," + Record(OBSTACLETYPE::SAW, 0, 150, 0, 0.5));
  Gm().GetStarsAxeMount(1);
  const eng::Ref<eng::Object> blade = Instance(1)->GetComponent<Obstacle>()->objSaw;
  ASSERT_TRUE(blade);
  const eng::Vec3 at = Instance(1)->Position();
  ASSERT_EQ(Fragments(), 0);

  std::set<eng::Object*> branchPieces, sawPieces;
  FallPast(Instance(0)->Position().x, static_cast<float>(Data().ltStage[0][0].posY), 4, 3, &branchPieces);
  EXPECT_FALSE(Instance(0)->ActiveSelf()) << "the branch is smashed";
  EXPECT_FALSE(branchPieces.empty()) << "the branch breaks into fragments";
  const std::set<eng::Object*> before = branchPieces;

  FallPast(at.x, at.y, 4, 3, &sawPieces);
  EXPECT_LT(ThePlayer().Position().y, at.y) << "the character passed the saw";
  EXPECT_EQ(Data().iGameState, GAMESTATE::PLAY) << "no failure in power mode";
  EXPECT_FLOAT_EQ(Gm().fGetStarAxeBaseMount, 1) << "smashing costs nothing";
  EXPECT_FALSE(Instance(1)->ActiveSelf()) << "the saw is smashed";
  world->Step();
  EXPECT_FALSE(blade) << "the blade's model is replaced by its pieces";
  bool newPieces = false;
  for (eng::Object* o : sawPieces) newPieces = newPieces || before.count(o) == 0;
  EXPECT_TRUE(newPieces) << "the saw breaks into fragments";
}

TEST_F(RunRules, AStarCountsOnceHoweverOftenTheCharacterPassesIt) {
  // A star with two loose stars hanging under it, 3 and 6 units below.
  Start(Record(OBSTACLETYPE::STAR, 2, 200, 2));
  world->Run(70);  // the loose stars are laid out once a second
  const float y = static_cast<float>(Instance(0)->Position().y);
  const float step = Data().fGetStarAxeMount;
  for (int pass = 1; pass <= 3; ++pass) {
    SCOPED_TRACE(pass);
    FallPast(Instance(0)->Position().x, y - 3, 6, 7);  // through the whole column
    EXPECT_EQ(Gm().iGetStarCount, 3);
    EXPECT_FLOAT_EQ(Gm().fGetStarAxeBaseMount, 3 * step);
    EXPECT_FALSE(Instance(0)->ActiveSelf());
  }
}

TEST_F(RunRules, ASpecialStarPickedUpCountsAsAStarAndAddsItsOwnShare) {
  Start(Record(OBSTACLETYPE::SPEICALSTAR, 2, 200));
  ASSERT_NE(Data().fGetSpecialStarAxeMount, Data().fGetStarAxeMount);
  FallPast(Instance(0)->Position().x, static_cast<float>(Instance(0)->Position().y));
  EXPECT_FALSE(Instance(0)->ActiveSelf()) << "picked up";
  EXPECT_EQ(Gm().iGetStarCount, 1);
  EXPECT_EQ(Gm().txtGetStarCount->text, "1");
  EXPECT_FLOAT_EQ(Gm().fGetStarAxeBaseMount, Data().fGetSpecialStarAxeMount);
}

}  // namespace
