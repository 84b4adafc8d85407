// The order in which the editor carries out commands that wait for a press on an obstacle.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

#include "game/GameEnums.h"
#include "game/Item.h"
#include "tests/editor/EditorFixture.h"

namespace wftest {
namespace {

using PendingCommandTest = EditorFixture;

const eng::Vec3 kSawAt{-10, 100, -1};
const eng::Vec3 kBranchAt{8, 95, -1};

// All four commands armed, in the opposite order: each press on an obstacle carries out the
// first one still pending in the fixed order delete, set x/y, saw width, reverse saw.
TEST_F(PendingCommandTest, OnePerPressDeleteThenPlaceThenSawWidthThenReverse) {
  Start();
  Type(Tools().inputObstacleHeight, "96");
  Type(Tools().inputSawWidth, "6");
  Tools().BtnSawReverse();
  Tools().BtnSetSawWidth();
  Tools().BtnSetObstacleHeight();
  Tools().BtnDelObstacle();
  const std::vector<Item>& stage = Data().ltStage[0];
  const eng::Vec3 sawPlaced{-10, 96, -1};
  const struct {
    const char* command;
    eng::Vec3 at;
    std::array<bool, 4> pendingAfter;  // delete, set x/y, saw width, reverse saw
    std::function<void()> check;
  } presses[] = {
      {"delete", kBranchAt, {false, true, true, true},
       [&] {
         ASSERT_EQ(stage.size(), 2u);
         EXPECT_EQ(stage[1].iObstacleType, OBSTACLETYPE::HAND) << "the branch is gone";
         EXPECT_DOUBLE_EQ(stage[0].posY, 100.0);
       }},
      {"set x/y", kSawAt, {false, false, true, true},
       [&] {
         EXPECT_DOUBLE_EQ(stage[0].posY, 96.0);
         EXPECT_DOUBLE_EQ(stage[0].fSawWidth, 10.0);
       }},
      {"saw width", sawPlaced, {false, false, false, true},
       [&] {
         EXPECT_DOUBLE_EQ(stage[0].fSawWidth, 6.0);
         EXPECT_EQ(stage[0].iReverse, 0);
       }},
      {"reverse saw", sawPlaced, {false, false, false, false}, [&] { EXPECT_EQ(stage[0].iReverse, 1); }},
  };
  for (const auto& press : presses) {
    SCOPED_TRACE(press.command);
    Press(ScreenOf(press.at));
    Release(ScreenOf(press.at));
    const std::array<bool, 4> pending{Tools().IsArmed(PendingCommand::Delete), Tools().IsArmed(PendingCommand::Place), Tools().IsArmed(PendingCommand::SawWidth), Tools().IsArmed(PendingCommand::SawReverse)};
    EXPECT_EQ(pending, press.pendingAfter);
    press.check();
  }
  EXPECT_EQ(stage.size(), 2u);
  EXPECT_DOUBLE_EQ(stage[0].posY, 96.0);
}

}  // namespace
}  // namespace wftest
