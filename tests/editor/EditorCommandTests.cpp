/*
 * Runs the map editor's commands and checks what they do to the scene objects, the stage data in
 * memory, the panel's labels and the saved item and level files. A test starts the fixture, types
 * into input fields or picks an object through objSelected, calls the command and then compares.
 * Unless a test passes its own JSON, it begins with three stages whose walls are 100, 120 and 140
 * high, and stage 0 holds three records, the first of them a saw. Commands that are refused or
 * change just the view must leave the files alone, so some tests keep the files' text from before
 * the call.
 */
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "game/Obstacle.h"
#include "game/RepeatMove.h"
#include "tests/editor/EditorFixture.h"

namespace wftest {
namespace {

using CommandTest = EditorFixture;

// Counts the objects that are active themselves. An empty reference counts as inactive, so a pool
// may have gaps.
int ActiveCount(const std::vector<eng::Ref<eng::Object>>& objects) {
  int n = 0;
  for (const auto& o : objects) n += (o && o->ActiveSelf()) ? 1 : 0;
  return n;
}

TEST_F(CommandTest, StageLeftOnStageZeroStaysThereAndRebuildsWithoutWriting) {
  Start();
  eng::Object* before = Instance(0, 0);
  // With the file gone, a save during the command would bring it back, so empty text at the end
  // proves that nothing was written.
  std::filesystem::remove(dir.Path() / "Resources/ItemData.json");
  Tools().BtnStageLeft();
  EXPECT_EQ(Gm().iCurStage, 0);
  EXPECT_EQ(Tools().inputStage->Text(), "0");
  EXPECT_NE(Instance(0, 0), before);  // hidden, then built again
  EXPECT_TRUE(Instance(0, 0)->ActiveSelf());
  EXPECT_TRUE(ItemFile().empty());  // no record changed
}

TEST_F(CommandTest, StageRightPastTheEndMakesAnEmptyStageEachTime) {
  Start();
  // Two steps reach stage 2, the last one loaded, with its wall of 140. The loop then goes past
  // the end twice and must add stages 3 and 4, each without obstacles and with the default height
  // of 300.
  Tools().BtnStageRight();
  Tools().BtnStageRight();
  EXPECT_EQ(Tools().objWall->LocalScale().y, 140);
  for (int expected : {3, 4}) {
    Tools().BtnStageRight();
    EXPECT_EQ(Gm().iCurStage, expected);
    ASSERT_EQ(Data().ltStage.size(), static_cast<std::size_t>(expected + 1));
    // The list of built obstacles has to grow along with the records, since both are indexed by
    // stage.
    EXPECT_EQ(Data().stageObstacles.size(), Data().ltStage.size());
    EXPECT_TRUE(Data().ltStage.back().empty());
    EXPECT_EQ(Data().ltStage2.back(), Item2(expected, 300));
    EXPECT_EQ(Tools().objWall->LocalScale().y, 300);
    EXPECT_EQ(Tools().txtWallHeight->text, "300");
  }
  EXPECT_NE(ItemFile().find(",[],[]]"), std::string::npos);
  EXPECT_NE(LevelFile().find(R"({"wave_no":4,"ltWallHeight":300.0})"), std::string::npos);
}

TEST_F(CommandTest, StarOnlyStageCountsZeroEverywhere) {
  Start();
  Tools().BtnStageRight();
  for (const auto& label : Tools().txtObstacleCount) EXPECT_EQ(label->text, "0");
}

// Both stages hold a single star, so index 0 names the star of either one. The wait begins on
// stage 0 and ends on stage 1.
TEST_F(CommandTest, StarsShownAgainAreThoseOfTheStageCurrentWhenTheWaitEnds) {
  Start(R"([[{"iObstacleType":3,"iObstacleCount":1,"iReverse":0,"posX":0.0,"posY":100.0,"fSawWidth":0.0}],)"
        R"([{"iObstacleType":3,"iObstacleCount":1,"iReverse":0,"posX":5.0,"posY":100.0,"fSawWidth":0.0}]])",
        R"([{"wave_no":0,"ltWallHeight":100.0},{"wave_no":1,"ltWallHeight":100.0}])");
  EXPECT_FALSE(Instance(0, 0)->ActiveSelf());  // hidden for the first second
  Tools().BtnStageRight();
  eng::Object* next = Instance(1, 0);
  // Hidden by hand, so that the end of the wait is what has to show it again. The star of stage 0
  // must stay hidden although the wait began there.
  next->SetActive(false);
  world->Run(70);
  EXPECT_TRUE(next->ActiveSelf());
  EXPECT_FALSE(Instance(0, 0)->ActiveSelf());
}

// One typed count with the number of dummy stars on hand and the two results expected. They differ
// when the pool runs short: an empty count means 10, so with a pool of 4 the star takes 4 dummies
// while its record still says 10.
struct StarCase {
  const char* count;
  int pool;
  int taken;
  int recorded;
};

class CreateStarTest : public EditorFixture, public ::testing::WithParamInterface<StarCase> {};

TEST_P(CreateStarTest, TakesFreeDummyStarsUpToTheCount) {
  const StarCase c = GetParam();
  Start(kEditorItemData, kEditorLevelInfo, c.pool);
  Type(Tools().inputObstacleCount, c.count);
  Tools().BtnCreateObstacle(OBSTACLETYPE::STAR);
  // Stage 0 starts with records 0 to 2, so a new obstacle gets index 3.
  eng::Object* star = Instance(0, 3);
  EXPECT_EQ(static_cast<int>(star->GetComponent<Obstacle>()->dummyStars.size()), c.taken);
  // Counted over the whole pool, so a dummy switched on without being given to the star would show
  // up here.
  EXPECT_EQ(ActiveCount(Tools().dummyStars), c.taken);
  EXPECT_EQ(Data().ltStage[0].back().iObstacleCount, c.recorded);
  EXPECT_TRUE(log.Contains(eng::LogLevel::Info, "icount=" + std::to_string(c.recorded)));
}

INSTANTIATE_TEST_SUITE_P(Counts, CreateStarTest,
                         ::testing::Values(StarCase{"", 12, 10, 10}, StarCase{"", 4, 4, 10}, StarCase{"3", 12, 3, 3},
                                           // Not a number: two signs. Read as -5 it would take every star.
                                           StarCase{"+-5", 12, 10, 10}));

// Makes one obstacle of each type in turn without moving the camera. Every new one therefore has
// to find room among the loaded records and those made before it in the loop.
TEST_F(CommandTest, NewRecordsSitWhereTheViewIsOnNoOtherObstacleWithSawWidth20ForSawsOnly) {
  Start();
  EditCamera().GetObject().SetPosition({0, 70, -60});
  const double centre = Tools().ViewCentreHeight();
  for (int type = 0; type < 5; ++type) {
    Tools().BtnCreateObstacle(type);
    const Item& r = Data().ltStage[0].back();
    // A saw starts at the lane's left edge so that its travel of 20 ends at the right edge.
    EXPECT_EQ(r.iObstacleType, type);
    EXPECT_EQ(r.posX, type == 0 ? -10 : 0);
    EXPECT_EQ(r.fSawWidth, type == 0 ? 20 : 0);
    EXPECT_NEAR(r.posY, centre, 20) << "near the middle of the view";
    // Never on another obstacle: at least 6 apart in height from every one it shares x with.
    for (std::size_t k = 0; k + 1 < Data().ltStage[0].size(); ++k) {
      const Item& other = Data().ltStage[0][k];
      // A saw sweeps across the lane, so a pair with a saw in it shares x whatever the positions
      // say. Other pairs do so when they are less than 4 apart.
      const bool sharesX = std::abs(other.posX - r.posX) < 4 || other.iObstacleType == 0 || type == 0;
      if (sharesX) {
        EXPECT_GE(std::abs(other.posY - r.posY), 6 - 1e-9) << "type " << type << " on record " << k;
      }
    }
    // An obstacle's iIndex has to match its place in the stage's record list, because commands
    // find the record through the picked object.
    EXPECT_EQ(Instance(0, 3 + type)->GetComponent<Obstacle>()->iIndex, 3 + type);
    // What NEW made is picked, and its place is on the status line.
    ASSERT_EQ(Tools().ltPicked.size(), 1u);
    EXPECT_EQ(Tools().ltPicked[0].Get(), Instance(0, 3 + type));
  }
  EXPECT_EQ(Data().stageObstacles[0].size(), Data().ltStage[0].size());
  // The loaded saw and the one made in the loop.
  EXPECT_EQ(Tools().txtObstacleCount[0]->text, "2");
  EXPECT_EQ(Tools().txtObstacleCount[3]->text, "1");
}

// Only the height is typed. The object keeps its x of 8 and its z of -1, and the record must agree
// with the object.
TEST_F(CommandTest, PositionByNumbersWithOneFieldEmptyKeepsTheOtherCoordinate) {
  Start();
  Type(Tools().inputObstacleHeight, "94.5");
  Tools().objSelected = Instance(0, 1);
  Tools().SetObstacle();
  EXPECT_EQ(Instance(0, 1)->Position(), eng::Vec3(8, 94.5f, -1));
  EXPECT_EQ(Data().ltStage[0][1].posX, 8.0);
  EXPECT_EQ(Data().ltStage[0][1].posY, 94.5);
}

TEST_F(CommandTest, TextThatIsNotANumberStopsTheCommandBeforeAnyChange) {
  Start();
  const std::string files = ItemFile() + LevelFile();
  const eng::Vec3 at = Instance(0, 0)->Position();
  Tools().objSelected = Instance(0, 0);
  // The x is a good number and the height is not. Both must be read before either is used, or the
  // object would already have moved to x 3 when the command stops.
  Type(Tools().inputObstaclePosX, "3");
  Type(Tools().inputObstacleHeight, "12a");
  Tools().SetObstacle();
  // The panel says why nothing happened, instead of still showing the last change.
  EXPECT_EQ(Tools().txtEditorStatus->text, "not done: obstacle height \"12a\" is not a number");
  Type(Tools().inputSawWidth, "wide");
  Tools().SetSawWidth();
  Type(Tools().inputSawWidth, "");
  Tools().SetSawWidth();
  EXPECT_EQ(Tools().txtEditorStatus->text, "not done: type the saw width first");
  // Text that merely begins like a number is refused too. A reader that stopped at the first bad
  // character would take 1 from this and set the wall to that height.
  Type(Tools().inputWallHeight, "1e");
  Tools().BtnWallHeight();
  Type(Tools().inputWallWidth, "");
  Tools().BtnWallWidth();
  Type(Tools().inputWallWidth, "+-5");  // two signs, not -5
  Tools().BtnWallWidth();
  EXPECT_EQ(Tools().txtEditorStatus->text, "not done: wall width \"+-5\" is not a number");
  Type(Tools().inputObstaclePosX, "");
  Type(Tools().inputObstacleHeight, "");
  Tools().SetObstacle();
  EXPECT_EQ(Tools().txtEditorStatus->text, "not done: type an x or a y first");
  EXPECT_EQ(Instance(0, 0)->Position(), at);
  EXPECT_EQ(Data().ltStage[0][0], Item(0, -10, 100, 0, 10, 0));
  EXPECT_EQ(Instance(0, 0)->GetComponent<RepeatMove>()->fdist, 10);
  EXPECT_EQ(Tools().objWall->LocalScale(), eng::Vec3(40, 100, 800));
  // Compares the saved text as a whole, so even a save of unchanged values in another form would
  // fail.
  EXPECT_EQ(ItemFile() + LevelFile(), files);
}

TEST_F(CommandTest, SawWidthSetsTheTravelTheGuideAndTheRecord) {
  Start();
  Type(Tools().inputSawWidth, "16");
  Tools().objSelected = Instance(0, 0);
  Tools().SetSawWidth();
  Obstacle* saw = Instance(0, 0)->GetComponent<Obstacle>();
  EXPECT_EQ(saw->guideBox->LocalScale().x, 16);
  // The guide box is centred on its position, so to cover a travel of 16 that starts at the saw it
  // sits at half of it, 8.
  EXPECT_EQ(saw->guideBox->LocalPosition(), eng::Vec3(8, 0, 0));
  EXPECT_EQ(Instance(0, 0)->GetComponent<RepeatMove>()->fdist, 16);
  EXPECT_EQ(Data().ltStage[0][0].fSawWidth, 16);
  EXPECT_NE(ItemFile().find("\"fSawWidth\":16.0"), std::string::npos);
}

TEST_F(CommandTest, WallWidthChangesTheWallOnlyAndSurvivesAStageSwitch) {
  Start();
  const std::string files = ItemFile() + LevelFile();
  Type(Tools().inputWallWidth, "55");
  Tools().BtnWallWidth();
  EXPECT_EQ(Tools().objWall->LocalScale(), eng::Vec3(55, 100, 800));
  EXPECT_EQ(ItemFile() + LevelFile(), files);
  Tools().BtnStageRight();
  // The new stage brings its own height of 120, while the typed width of 55 stays. The width
  // belongs to no stage and is not saved.
  EXPECT_EQ(Tools().objWall->LocalScale(), eng::Vec3(55, 120, 800));
  EXPECT_EQ(LevelFile().find("55"), std::string::npos);
}

TEST_F(CommandTest, WallHeightMovesTheGiantAndHouseAndIsSaved) {
  Start();
  Type(Tools().inputWallHeight, "150");
  Tools().BtnWallHeight();
  EXPECT_EQ(Tools().objWall->LocalScale().y, 150);
  // The house and the giant stand on top of the wall, and the hands hang 100 above it, which gives
  // 250 for a wall of 150.
  EXPECT_EQ(Tools().objMonsterHouse->Position().y, 150);
  EXPECT_EQ(Gm().monster->Position(), eng::Vec3(Gm().vMonsterPos.x, 150, Gm().vMonsterPos.z));
  EXPECT_EQ(Gm().monsterHands->Position().y, 250);
  EXPECT_EQ(Data().ltStage2[0].ltWallHeight, 150);
  EXPECT_EQ(Tools().txtWallHeight->text, "150");
  EXPECT_NE(LevelFile().find(R"({"wave_no":0,"ltWallHeight":150.0})"), std::string::npos);
}

TEST_F(CommandTest, PlayTwiceComesBackToTheEditorWithThePlayerAside) {
  Start();
  Tools().BtnPlay();
  EXPECT_TRUE(Tools().playCamera->ActiveSelf());
  EXPECT_FALSE(Tools().maptoolCamera->ActiveSelf());
  EXPECT_FALSE(Gm().canvasEdit->ActiveSelf());
  EXPECT_TRUE(Gm().canvasInGame->ActiveSelf());
  // The label counts stages from one, so stage 0 reads 1.
  EXPECT_EQ(Gm().txtStage->text, "1");
  // The same button switches back, so each of the four flags above has to flip again.
  Tools().BtnPlay();
  EXPECT_FALSE(Tools().playCamera->ActiveSelf());
  EXPECT_TRUE(Tools().maptoolCamera->ActiveSelf());
  EXPECT_TRUE(Gm().canvasEdit->ActiveSelf());
  EXPECT_FALSE(Gm().canvasInGame->ActiveSelf());
  EXPECT_EQ(Gm().player->Position(), eng::Vec3(-10, 10, -1));
  EXPECT_EQ(Gm().player->LocalScale(), eng::Vec3(1, 1, 1));
}

TEST_F(CommandTest, ReversingASawTwiceRestoresItAndLogsOnlyTheWayBack) {
  Start();
  eng::Object* saw = Instance(0, 0);
  auto* move = saw->GetComponent<RepeatMove>();
  eng::Object* guide = saw->GetComponent<Obstacle>()->guideBox.Get();
  const eng::Vec3 at = saw->Position(), guideAt = guide->LocalPosition();
  move->fTime = 0;  // as built; the first frame ran in the play view
  Tools().objSelected = saw;
  Tools().SetSawReverse();
  EXPECT_TRUE(move->bReverse);
  EXPECT_EQ(move->fTime, 5);
  // Reversing starts the saw from the other end of its travel of 10. The guide shifts by the same
  // amount the other way relative to the saw, so the two offsets cancel and it still marks the
  // same stretch.
  EXPECT_EQ(saw->Position().x, at.x + 10);
  EXPECT_EQ(guide->LocalPosition().x, guideAt.x - 10);
  EXPECT_EQ(Data().ltStage[0][0].iReverse, 1);
  EXPECT_FALSE(log.Contains("SawReverse~~~~~~~~~~"));
  EXPECT_NE(ItemFile().find("\"iReverse\":1"), std::string::npos);
  Tools().SetSawReverse();
  EXPECT_FALSE(move->bReverse);
  EXPECT_EQ(move->fTime, 0);
  EXPECT_EQ(saw->Position(), at);
  EXPECT_EQ(guide->LocalPosition(), guideAt);
  EXPECT_EQ(Data().ltStage[0][0].iReverse, 0);
  EXPECT_TRUE(log.Contains(eng::LogLevel::Info, "SawReverse~~~~~~~~~~"));
}

TEST_F(CommandTest, ReplayPutsTheStageBackForANewRun) {
  Start();
  // Leaves the traces of a failed run: a hidden obstacle that no longer collides, a hand that is
  // ready, collected stars and the FAIL state. Replay must undo each of them.
  Instance(0, 1)->SetActive(false);
  Instance(0, 1)->GetComponent<Obstacle>()->bColl = false;
  Instance(0, 2)->GetComponent<Obstacle>()->bHandReady = true;
  Gm().iGetStarCount = 4;
  Data().iGameState = GAMESTATE::FAIL;
  Tools().BtnReplay();
  EXPECT_EQ(Data().iGameState, GAMESTATE::IDLE);
  EXPECT_TRUE(Instance(0, 1)->ActiveSelf());
  EXPECT_TRUE(Instance(0, 1)->GetComponent<Obstacle>()->bColl);
  EXPECT_FALSE(Instance(0, 2)->GetComponent<Obstacle>()->bHandReady);
  EXPECT_EQ(Gm().iGetStarCount, 0);
  EXPECT_EQ(Gm().txtGetStarCount->text, "0");
  // The player goes back to the first x and z but at the stage's wall height of 100, with the
  // hands 100 above that.
  EXPECT_EQ(Gm().player->Position(), eng::Vec3(Gm().vPlayerFirstPos.x, 100, Gm().vPlayerFirstPos.z));
  EXPECT_EQ(Gm().monsterHands->Position(), eng::Vec3(0, 200, -1));
}

TEST_F(CommandTest, ChangeFlyAniCyclesTheModels) {
  Start();
  // The starting model is read rather than assumed, so the test holds whichever of the two is
  // shown first, and the remainder wraps 1 back to 0.
  const int first = Tools().iflychar;
  Tools().BtnChangeFlyAni();
  const int next = (first + 1) % 2;
  EXPECT_EQ(Tools().iflychar, next);
  EXPECT_TRUE(Tools().flyChars[static_cast<std::size_t>(next)]->ActiveSelf());
  EXPECT_FALSE(Tools().flyChars[static_cast<std::size_t>(first)]->ActiveSelf());
}

}  // namespace
}  // namespace wftest
