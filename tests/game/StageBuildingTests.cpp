/*
 * Builds stages from small JSON texts and checks what the game manager makes of them: wall,
 * characters, camera, saws, branches and stars. A test calls Start with the records, the wall
 * heights and sometimes a star pool size, then usually SetPlayStage, and reads the built objects
 * through Instances, whose order is that of the records in the stage. Since that order is fixed,
 * the indices in the tests refer straight to lines of kItems. Checks of starting positions come
 * before any frame is run, because saws move as soon as the world steps.
 */
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/ui/Label.h"
#include "game/Obstacle.h"
#include "game/RepeatMove.h"
#include "tests/game/StageFixture.h"

namespace {

// Stage 0: an ordinary and a reversed saw, a branch, star columns of 3, 2 and "the rest".
const std::string kItems =
    R"([[{"iObstacleType":0,"iObstacleCount":0,"iReverse":0,"posX":-2.5,"posY":120.0,"fSawWidth":20.0},)"
    R"({"iObstacleType":0,"iObstacleCount":0,"iReverse":1,"posX":-2.5,"posY":150.0,"fSawWidth":20.0},)"
    R"({"iObstacleType":1,"iObstacleCount":0,"iReverse":0,"posX":3.0,"posY":80.0,"fSawWidth":10.0},)"
    R"({"iObstacleType":3,"iObstacleCount":3,"iReverse":0,"posX":1.0,"posY":60.0,"fSawWidth":0.0},)"
    R"({"iObstacleType":3,"iObstacleCount":2,"iReverse":0,"posX":-1.0,"posY":40.0,"fSawWidth":0.0},)"
    R"({"iObstacleType":3,"iObstacleCount":0,"iReverse":0,"posX":0.0,"posY":20.0,"fSawWidth":0.0}],)"
    R"([{"iObstacleType":2,"iObstacleCount":0,"iReverse":0,"posX":0.0,"posY":100.0,"fSawWidth":10.0}],[]])";
// The three heights differ, so the wall's y scale alone tells which stage was built.
const std::string kWalls = R"([{"wave_no":0,"ltWallHeight":280.0},{"wave_no":1,"ltWallHeight":300.0},{"wave_no":2,"ltWallHeight":320.0}])";

using StageBuilding = wftest::StageFixture;

// Gives the pool position of each star the obstacle holds, in the obstacle's own order. A star
// that is not in the pool adds nothing, so the result comes out shorter and the comparison fails.
std::vector<int> PoolIndices(const Obstacle& star, const std::vector<eng::Ref<eng::Object>>& pool) {
  std::vector<int> out;
  for (const auto& s : star.dummyStars) {
    for (std::size_t i = 0; i < pool.size(); ++i) {
      if (pool[i].Get() == s.Get()) out.push_back(static_cast<int>(i));
    }
  }
  return out;
}

TEST_F(StageBuilding, EffectiveStageCyclesWhileTheLabelCountsOn) {
  Start(kItems, kWalls);
  const int expected[] = {0, 1, 2, 0, 1, 2, 0, 1};
  for (int cur = 0; cur < 8; ++cur) {
    SCOPED_TRACE(cur);
    Gm().iCurStage = cur;
    EXPECT_EQ(Gm().EffectiveStage(), expected[cur]);
  }
  Gm().iCurStage = 0;
  Gm().SetPlayStage(0);
  // Three steps from stage 0 pass the last of the three stages: the label reads 4, one more than
  // the running index 3, while 3 wraps round to stage 0 and its wall of 280.
  for (int step = 1; step <= 3; ++step) Gm().NextStage();
  EXPECT_EQ(Gm().txtStage->text, "4");
  EXPECT_EQ(Gm().EffectiveStage(), 0);
  EXPECT_EQ(Data().iGameState, GAMESTATE::IDLE);
  EXPECT_FLOAT_EQ(Tools().objWall->LocalScale().y, 280);
}

TEST_F(StageBuilding, SawWidthAndReversePlacement) {
  Start(kItems, kWalls);
  Gm().SetPlayStage(0);
  auto instances = Instances(0);
  // Both records have the same posX and width and differ only in iReverse. The ordinary saw starts
  // at -2.5 with its guide 10 to the right, the reversed one at -2.5 + 20 = 17.5 with its guide 10
  // to the left, so both guides are centred on 7.5.
  RepeatMove* normal = instances[0]->GetComponent<RepeatMove>();
  RepeatMove* reversed = instances[1]->GetComponent<RepeatMove>();
  EXPECT_FLOAT_EQ(normal->fdist, 20);
  EXPECT_FLOAT_EQ(normal->firstX, -2.5f);
  eng::Object* guide = instances[0]->GetComponent<Obstacle>()->guideBox.Get();
  EXPECT_FLOAT_EQ(guide->LocalScale().x, 20);
  EXPECT_FLOAT_EQ(guide->LocalPosition().x, 10);
  EXPECT_TRUE(reversed->bReverse);
  EXPECT_FLOAT_EQ(instances[1]->Position().x, 17.5f);
  EXPECT_FLOAT_EQ(instances[1]->GetComponent<Obstacle>()->guideBox->LocalPosition().x, -10);
  EXPECT_FALSE(instances[0]->GetComponent<eng::BoxCollider>()->IsTrigger());
}

TEST_F(StageBuilding, BranchYawFollowsTheChosenModel) {
  Start(kItems, kWalls);
  bool sawEach[2] = {false, false};
  // The model is chosen anew on each build, so the test repeats until both have very likely turned
  // up. With even odds, twenty builds miss one of them about once in half a million runs. The yaw
  // is 5 degrees one way or the other, and -5 reads back as 355.
  for (int round = 0; round < 20; ++round) {
    Gm().SetPlayStage(0);
    eng::Object* branch = Instances(0)[2];
    const Obstacle* o = branch->GetComponent<Obstacle>();
    const bool first = o->branches[0]->ActiveSelf();
    EXPECT_NE(first, o->branches[1]->ActiveSelf());
    sawEach[first ? 0 : 1] = true;
    EXPECT_NEAR(branch->LocalEulerAngles().y, first ? 5.0f : 355.0f, 1e-3);
    world->Step();
  }
  EXPECT_TRUE(sawEach[0] && sawEach[1]);
}

TEST_F(StageBuilding, StarsAreHandedOutInPoolOrderAndAgainOnRebuild) {
  Start(kItems, kWalls, 10);
  // The second round must give the same indices as the first: a rebuild starts again at the front
  // of the pool instead of going on from where the last build stopped, which would leave nothing
  // to hand out.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    Gm().SetPlayStage(0);
    auto instances = Instances(0);
    EXPECT_EQ(PoolIndices(*instances[3]->GetComponent<Obstacle>(), Gm().stars), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(PoolIndices(*instances[4]->GetComponent<Obstacle>(), Gm().stars), (std::vector<int>{3, 4}));
    // A count of 0 takes every star left.
    EXPECT_EQ(PoolIndices(*instances[5]->GetComponent<Obstacle>(), Gm().stars), (std::vector<int>{5, 6, 7, 8, 9}));
    world->Step();
  }
}

TEST_F(StageBuilding, ShortPoolLeavesTheLaterStarsShort) {
  // With four stars the first column takes its 3, the second gets 1 of its 2, and the last, which
  // asks for whatever is left, gets none. Running out is no error.
  Start(kItems, kWalls, 4);
  Gm().SetPlayStage(0);
  auto instances = Instances(0);
  EXPECT_EQ(instances[3]->GetComponent<Obstacle>()->dummyStars.size(), 3u);
  EXPECT_EQ(instances[4]->GetComponent<Obstacle>()->dummyStars.size(), 1u);
  EXPECT_TRUE(instances[5]->GetComponent<Obstacle>()->dummyStars.empty());
}

TEST_F(StageBuilding, RetryReplacesEveryInstanceAtTheRecordPositions) {
  Start(kItems, kWalls);
  Gm().SetPlayStage(0);
  // The references are copied because the retry refills the stage's list. A copied reference turns
  // false once its object is destroyed, which is how the loop below tells that no old instance
  // survived.
  std::vector<eng::Ref<eng::Object>> before(Data().stageObstacles[0].begin(), Data().stageObstacles[0].end());
  world->Run(30);  // the saws move away from their start
  Gm().BtnRetry();
  world->Step();
  for (auto& old : before) EXPECT_FALSE(old);
  auto instances = Instances(0);
  // Checked first, since the loop uses one index for both the instances and the records.
  ASSERT_EQ(instances.size(), Data().ltStage[0].size());
  for (std::size_t k = 0; k < instances.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(instances[k]->GetComponent<Obstacle>()->iIndex, static_cast<int>(k));
    EXPECT_FLOAT_EQ(instances[k]->Position().y, static_cast<float>(Data().ltStage[0][k].posY));
  }
  EXPECT_NEAR(instances[0]->Position().x, -2.5f + 10.0f / 60, 1e-4);  // one frame from its start
  EXPECT_EQ(Gm().txtStage->text, "1");
}

TEST_F(StageBuilding, SetPlayStagePutsEveryoneAtTheTopOfTheWall) {
  Start(kItems, kWalls);
  // Only the index is set here, so the wall, the label and the positions must all come from the
  // SetPlayStage call. Most heights derive from this stage's wall of 300: the camera is 44 above
  // it, the monster's hands 100.
  Gm().iCurStage = 1;
  Gm().SetPlayStage(Gm().EffectiveStage());
  EXPECT_FLOAT_EQ(Tools().objWall->LocalScale().y, 300);
  EXPECT_FLOAT_EQ(Tools().objWall->LocalScale().z, 800);
  EXPECT_FLOAT_EQ(Gm().player->Position().y, 300);
  EXPECT_FLOAT_EQ(Gm().monster->Position().y, 300);
  EXPECT_FLOAT_EQ(Gm().playCamera->Position().y, 300 + 15 + 29);
  EXPECT_FLOAT_EQ(Gm().monsterHands->Position().y, 400);
  EXPECT_FLOAT_EQ(Tools().objMonsterHouse->Position().y, 300);
  EXPECT_TRUE(Gm().panelTuto->ActiveSelf());
  EXPECT_EQ(Gm().txtStage->text, "2");
  eng::Object* hand = Instances(1)[0];
  EXPECT_FLOAT_EQ(hand->GetComponent<eng::BoxCollider>()->Size().y, 30);
  EXPECT_FALSE(hand->GetComponent<Obstacle>()->bHandReady);
  EXPECT_TRUE(log.Contains(eng::LogLevel::Info, "ltStage Count==1"));
  EXPECT_TRUE(log.Contains(eng::LogLevel::Info, "stageObstacles Count==1"));
}

TEST_F(StageBuilding, LaunchBuildsStageZeroForTheEditorAndAnEmptyWallFileGainsARecord) {
  Start(kItems, "[]");
  // The editor's build made stage 0 with the hand size of the editor view and the dummy stars.
  auto instances = Instances(0);
  // No SetPlayStage is called in this test, so these six come from the launch itself. Their stars
  // are taken from the editor's own pool, not from the one used in play.
  ASSERT_EQ(instances.size(), 6u);
  EXPECT_FALSE(instances[3]->ActiveSelf());  // the stars hide for a second at launch
  world->Run(60);
  EXPECT_TRUE(instances[3]->ActiveSelf());
  EXPECT_TRUE(instances[3]->GetComponent<Obstacle>()->dummyStars[0]->ActiveSelf());
  EXPECT_EQ(PoolIndices(*instances[3]->GetComponent<Obstacle>(), Tools().dummyStars), (std::vector<int>{0, 1, 2}));
  ASSERT_EQ(Data().ltStage2.size(), 1u);
  EXPECT_EQ(Data().ltStage2[0].wave_no, 0);
  EXPECT_DOUBLE_EQ(Data().ltStage2[0].ltWallHeight, 300.0);  // the scene's wall height
}

}  // namespace
