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

const eng::Vec3 kSawAt{-10, 100, -1};
const eng::Vec3 kBranchAt{10, 110, -1};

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

  const Item& record = Data().ltStage[0][0];
  EXPECT_DOUBLE_EQ(record.posX, Instance(0, 0)->Position().x);
  EXPECT_DOUBLE_EQ(record.posY, Instance(0, 0)->Position().y);
  EXPECT_FLOAT_EQ(Instance(0, 0)->GetComponent<RepeatMove>()->firstX, Instance(0, 0)->Position().x);
  EXPECT_TRUE(log.Contains(eng::LogLevel::Info, "aaaaaaaaaaaaaaaaaaaaaaaaa"));
  EXPECT_FALSE(Tools().objSelected);
  EXPECT_NE(ItemFile().find("\"posY\":" + std::to_string(static_cast<int>(record.posY))), std::string::npos);
}

TEST_F(PointerTest, ReleaseWithoutAPickStillRewritesTheStageFiles) {
  Start();
  std::filesystem::remove(dir.Path() / "Resources/ItemData.json");
  Data().ltStage2[0].ltWallHeight = 123;
  Press(ScreenOf({0, 130, -1}));  // the drag surface only
  Release(ScreenOf({0, 130, -1}));
  EXPECT_FALSE(ItemFile().empty());
  EXPECT_NE(LevelFile().find("123.0"), std::string::npos);
}

TEST_F(PointerTest, PressWithDeletePendingDeletesAtOnceAndRenumbers) {
  Start();
  eng::Object* branch = Instance(0, 1);
  eng::Object* hand = Instance(0, 2);
  Tools().BtnDelObstacle();
  Press(ScreenOf(kSawAt));
  EXPECT_FALSE(Tools().objSelected);  // never picked
  EXPECT_FALSE(Tools().bDelable);
  ASSERT_EQ(Data().ltStage[0].size(), 2u);
  ASSERT_EQ(Data().stageObstacles[0].size(), 2u);
  EXPECT_EQ(Instance(0, 0), branch);
  EXPECT_EQ(Instance(0, 1), hand);
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(Instance(0, k)->GetComponent<Obstacle>()->iIndex, k);
    EXPECT_EQ(Data().ltStage[0][static_cast<std::size_t>(k)].iObstacleType,
              Instance(0, k)->GetComponent<Obstacle>()->iType);
  }
  EXPECT_EQ(Tools().txtObstacleCount[0]->text, "0");
  EXPECT_EQ(ItemFile().find("\"iObstacleType\":0"), std::string::npos);
  Release(ScreenOf(kSawAt));
}

// The release also keeps its record: its x is the far end, not the recorded start.
TEST_F(PointerTest, ReversedSawStaysWhereItIsWhenDraggedAndKeepsItsRecord) {
  Start(R"([[{"iObstacleType":0,"iObstacleCount":0,"iReverse":1,"posX":-10.0,"posY":100.0,"fSawWidth":20.0}]])",
        R"([{"wave_no":0,"ltWallHeight":100.0}])");
  const eng::Vec3 at = Instance(0, 0)->Position();
  Press(ScreenOf(at));
  Move(ScreenOf({0, 90, -1}));
  Release(ScreenOf({0, 90, -1}));
  EXPECT_EQ(Instance(0, 0)->Position(), at);
  EXPECT_DOUBLE_EQ(Data().ltStage[0][0].posX, -10.0);
}

TEST_F(PointerTest, ReleaseOverTheUserInterfaceIsNotHandled) {
  Start();
  const double x0 = Data().ltStage[0][1].posX;
  Press(ScreenOf(kBranchAt));
  Move(ScreenOf({12, 105, -1}));
  Release(kOverUi);
  EXPECT_EQ(Tools().objSelected.Get(), Instance(0, 1));  // still picked
  EXPECT_DOUBLE_EQ(Data().ltStage[0][1].posX, x0);
  Drag(ScreenOf(Instance(0, 1)->Position()), ScreenOf({14, 108, -1}));
  EXPECT_FALSE(Tools().objSelected);
  EXPECT_NEAR(Data().ltStage[0][1].posX, 14, 0.05);
}

TEST_F(PointerTest, TwoPendingCommandsRunOnTwoPresses) {
  Start();
  Type(Tools().inputObstacleHeight, "96");
  Tools().BtnSawReverse();
  Tools().BtnSetObstacleHeight();
  Press(ScreenOf(kSawAt));
  Release(ScreenOf(kSawAt));
  EXPECT_NEAR(Instance(0, 0)->Position().y, 96, 1e-4);
  EXPECT_DOUBLE_EQ(Data().ltStage[0][0].posY, 96.0);
  EXPECT_FALSE(Instance(0, 0)->GetComponent<RepeatMove>()->bReverse);
  EXPECT_TRUE(Tools().bSawReverse);

  Press(ScreenOf({-10, 96, -1}));
  Release(ScreenOf({-10, 96, -1}));
  EXPECT_TRUE(Instance(0, 0)->GetComponent<RepeatMove>()->bReverse);
  EXPECT_EQ(Data().ltStage[0][0].iReverse, 1);
  EXPECT_FALSE(Tools().bSawReverse);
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
