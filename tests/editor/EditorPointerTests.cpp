/*
 * Presses, moves and releases the pointer at screen points worked out from world positions, then
 * compares the scene object, its record in ltStage and the saved item file. A press picks an
 * obstacle, moves shift only what is shown, and the release writes the record and saves. A command
 * armed by a button takes the press instead. Instance(s, k) and ltStage[s][k] must keep meaning
 * the same obstacle, so index 0 is the saw and index 1 the branch until a delete shifts them.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "game/Obstacle.h"
#include "game/RepeatMove.h"
#include "tests/editor/EditorFixture.h"

namespace wftest {
namespace {

using PointerTest = EditorFixture;

// These have to match where the stage's first two records stand, because a press picks by
// position. Once a test has moved an obstacle, it must aim at the new place.
const eng::Vec3 kSawAt{-10, 100, -1};
const eng::Vec3 kBranchAt{8, 95, -1};

TEST_F(PointerTest, DragMovesTheObstacleAndTheReleaseWritesItsRecordAndSaves) {
  Start();
  Press(ScreenOf(kSawAt));
  EXPECT_EQ(Tools().objSelected.Get(), Instance(0, 0));
  Move(ScreenOf({-4, 95, -1}));
  const eng::Vec3 moved = Instance(0, 0)->Position();
  EXPECT_NEAR(moved.x, -4, 0.05);
  EXPECT_NEAR(moved.y, 95, 0.05);
  EXPECT_FLOAT_EQ(moved.z, -1);
  EXPECT_NEAR(std::stod(Tools().txtPosX->text), -4, 0.05);
  Release(ScreenOf({-4, 95, -1}));

  // Aiming through screen coordinates may miss by up to 0.05, so the record is compared with the
  // object's own position and not with the target.
  const Item& record = Data().ltStage[0][0];
  EXPECT_DOUBLE_EQ(record.posX, Instance(0, 0)->Position().x);
  EXPECT_DOUBLE_EQ(record.posY, Instance(0, 0)->Position().y);
  EXPECT_FLOAT_EQ(Instance(0, 0)->GetComponent<RepeatMove>()->firstX, Instance(0, 0)->Position().x);
  EXPECT_TRUE(log.Contains(eng::LogLevel::Info, "aaaaaaaaaaaaaaaaaaaaaaaaa"));
  EXPECT_FALSE(Tools().objSelected);
  // Only the whole part is searched for, as a prefix: 95.02 looks for "posY":95 and 94.98 for
  // "posY":94.
  EXPECT_NE(ItemFile().find("\"posY\":" + std::to_string(static_cast<int>(record.posY))), std::string::npos);
}

TEST_F(PointerTest, ReleasesThatChangeNoRecordWriteNothing) {
  Start();
  // With both files gone, any save would bring one back and show up below.
  std::filesystem::remove(dir.Path() / "Resources/ItemData.json");
  std::filesystem::remove(dir.Path() / "Resources/levelinfo.json");
  Drag(ScreenOf({0, 80, -1}), ScreenOf({3, 70, -1}));  // the drag surface only: a pan
  Press(ScreenOf(kSawAt));                             // a pick without a drag
  Release(ScreenOf(kSawAt));
  EXPECT_TRUE(ItemFile().empty());
  EXPECT_TRUE(LevelFile().empty());
  EXPECT_EQ(Tools().UndoCount(), 0u);
}

TEST_F(PointerTest, DragsStayInTheLaneAndOnTheWall) {
  Start();
  Drag(ScreenOf(kBranchAt), ScreenOf({30, 130, -1}));  // right of the lane, above the wall top
  // The target x of 30 is held at the lane's edge, 10, and y of 130 at the wall top, 100.
  EXPECT_DOUBLE_EQ(Data().ltStage[0][1].posX, 10.0);
  EXPECT_DOUBLE_EQ(Data().ltStage[0][1].posY, 100.0);
  Drag(ScreenOf(kSawAt), ScreenOf({8, 60, -1}));  // the saw's travel of 10 must end in the lane too
  // The record holds the left end of the travel, so its largest x is 10 - 10 = 0 and the target of
  // 8 is cut back to that.
  EXPECT_DOUBLE_EQ(Data().ltStage[0][0].posX, 0.0);
  EXPECT_NEAR(Data().ltStage[0][0].posY, 60, 0.05);
}

TEST_F(PointerTest, SnappingPutsDragsOnTheGrid) {
  Start();
  Tools().BtnSnap();
  Type(Tools().inputSnapStep, "0.5");
  Drag(ScreenOf(kBranchAt), ScreenOf({3.13f, 80.8f, -1}));
  // With a step of 0.5, 3.13 is 6.26 steps and goes to 6, giving 3.0; 80.8 is 161.6 steps and goes
  // to 162, giving 81.0.
  EXPECT_EQ(Data().ltStage[0][1].posX, 3.0);
  EXPECT_EQ(Data().ltStage[0][1].posY, 81.0);
  EXPECT_NE(ItemFile().find(R"("posX":3.0,"posY":81.0)"), std::string::npos);
  EXPECT_EQ(Tools().txtSnap->text, "SNAP ON");
  // Typed positions go on the grid too.
  Type(Tools().inputObstaclePosX, "2.7");
  Type(Tools().inputObstacleHeight, "70.2");
  Tools().objSelected = Instance(0, 1);
  Tools().SetObstacle();
  // 2.7 is 5.4 steps, so 2.5; 70.2 is 140.4 steps, so 70.0.
  EXPECT_EQ(Data().ltStage[0][1].posX, 2.5);
  EXPECT_EQ(Data().ltStage[0][1].posY, 70.0);
}

TEST_F(PointerTest, PressWithDeletePendingDeletesAtOnceAndRenumbers) {
  Start();
  // Taken before the delete, to show afterwards that the same objects moved down one index and
  // were not made anew.
  eng::Object* branch = Instance(0, 1);
  eng::Object* hand = Instance(0, 2);
  Tools().BtnDelObstacle();
  Press(ScreenOf(kSawAt));
  EXPECT_FALSE(Tools().objSelected);  // never picked
  EXPECT_FALSE(Tools().IsArmed(PendingCommand::Delete));
  ASSERT_EQ(Data().ltStage[0].size(), 2u);
  ASSERT_EQ(Data().stageObstacles[0].size(), 2u);
  EXPECT_EQ(Instance(0, 0), branch);
  EXPECT_EQ(Instance(0, 1), hand);
  // Each obstacle's own index and type must agree with its place in the list, or a later edit
  // would reach the wrong record.
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(Instance(0, k)->GetComponent<Obstacle>()->iIndex, k);
    EXPECT_EQ(Data().ltStage[0][static_cast<std::size_t>(k)].iObstacleType,
              Instance(0, k)->GetComponent<Obstacle>()->iType);
  }
  EXPECT_EQ(Tools().txtObstacleCount[0]->text, "0");
  EXPECT_EQ(ItemFile().find("\"iObstacleType\":0"), std::string::npos);
  Release(ScreenOf(kSawAt));
}

// A reversed saw stands at the far end of its travel: a drag moves its record's start by the
// pointer's travel, and it stays drawn at the far end.
TEST_F(PointerTest, ReversedSawDragsByThePointersTravelAndStaysAtTheFarEnd) {
  Start(R"([[{"iObstacleType":0,"iObstacleCount":0,"iReverse":1,"posX":-10.0,"posY":100.0,"fSawWidth":10.0}]])",
        R"([{"wave_no":0,"ltWallHeight":100.0}])");
  const eng::Vec3 at = Instance(0, 0)->Position();
  ASSERT_NEAR(at.x, 0, 1e-4);
  Press(ScreenOf(at));
  Move(ScreenOf({3, 90, -1}));
  Release(ScreenOf({3, 90, -1}));
  // The press is at x 0, which is -10 plus the travel of 10. Dragging to 3 adds 3 to the start,
  // giving -7, and the saw is drawn at 3.
  EXPECT_NEAR(Data().ltStage[0][0].posX, -7.0, 0.05);
  EXPECT_NEAR(Data().ltStage[0][0].posY, 90.0, 0.05);
  EXPECT_NEAR(Instance(0, 0)->Position().x, Data().ltStage[0][0].posX + 10, 1e-4);
}

// A drag released over a panel ends there: the file holds what the view shows.
TEST_F(PointerTest, DragReleasedOverAPanelEndsWhereTheViewShowsIt) {
  Start();
  Press(ScreenOf(kBranchAt));
  Move(ScreenOf({6, 92, -1}));
  Release(kOverUi);
  EXPECT_FALSE(Tools().objSelected);
  const eng::Vec3 shown = Instance(0, 1)->Position();
  EXPECT_NEAR(shown.x, 6, 0.05);
  EXPECT_DOUBLE_EQ(Data().ltStage[0][1].posX, shown.x);
  EXPECT_DOUBLE_EQ(Data().ltStage[0][1].posY, shown.y);
  // The first three characters are one digit, the point and one decimal, such as 6.0, which suits
  // only a positive x below 10.
  EXPECT_NE(ItemFile().find("\"posX\":" + std::to_string(shown.x).substr(0, 3)), std::string::npos) << ItemFile();
}

TEST_F(PointerTest, TwoPendingCommandsRunOnTwoPresses) {
  Start();
  Type(Tools().inputObstacleHeight, "96");
  // Reverse is armed first, yet the first press carries out the height and leaves reverse waiting.
  Tools().BtnSawReverse();
  Tools().BtnSetObstacleHeight();
  Press(ScreenOf(kSawAt));
  Release(ScreenOf(kSawAt));
  EXPECT_NEAR(Instance(0, 0)->Position().y, 96, 1e-4);
  EXPECT_DOUBLE_EQ(Data().ltStage[0][0].posY, 96.0);
  EXPECT_FALSE(Instance(0, 0)->GetComponent<RepeatMove>()->bReverse);
  EXPECT_TRUE(Tools().IsArmed(PendingCommand::SawReverse));

  // The saw now stands at 96, so the second press aims there.
  Press(ScreenOf({-10, 96, -1}));
  Release(ScreenOf({-10, 96, -1}));
  EXPECT_TRUE(Instance(0, 0)->GetComponent<RepeatMove>()->bReverse);
  EXPECT_EQ(Data().ltStage[0][0].iReverse, 1);
  EXPECT_FALSE(Tools().IsArmed(PendingCommand::SawReverse));
}

TEST_F(PointerTest, NothingHappensInThePlayView) {
  Start();
  Tools().BtnPlay();
  std::filesystem::remove(dir.Path() / "Resources/ItemData.json");
  Press(ScreenOf(kSawAt));
  Release(ScreenOf(kSawAt));
  EXPECT_FALSE(Tools().objSelected);
  EXPECT_TRUE(ItemFile().empty());
}

}  // namespace
}  // namespace wftest
