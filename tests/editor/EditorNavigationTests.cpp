// Getting around the wall and placing fast in the level editor, on the real game scene: FIT,
// the ruler, the page keys, the grid and the pointer's coordinates; several obstacles picked,
// moved and deleted together, DUPLICATE, COPY and PASTE across stages; the panel's fields after
// a switch, an undo and a reload.

#include <gtest/gtest.h>

#include "editor/CameraHandler.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "tests/editor/GameEditorFixture.h"

namespace wftest {
namespace {

using NavigationTest = GameEditorTest;

// The lower bound on the view's height proves that all 1000 units fit; the upper bound of 1200
// keeps FIT from passing by simply zooming out too far.
TEST_F(NavigationTest, FitShowsTheWholeWallBetweenThePanels) {
  Text("inputWallHeight", "1000");
  Tools().BtnWallHeight();
  ASSERT_EQ(Tools().objWall->LocalScale().y, 1000);
  Ui("BtnFit");
  EXPECT_NEAR(Tools().ViewCentreHeight(), 500, 1);
  EXPECT_GE(Tools().ViewHalfHeight() * 2, 1000);
  EXPECT_LE(Tools().ViewHalfHeight() * 2, 1200);
  const float fov = Camera().FieldOfView();
  EXPECT_GE(fov, CameraHandler::kMinFieldOfView);
  EXPECT_LE(fov, CameraHandler::kMaxFieldOfView);
}

// The wall is raised to 600 to leave room for a whole page between its ends. The half height is
// read once, which holds because these keys move the view and do not zoom it.
TEST_F(NavigationTest, PageKeysMoveAScreenAndHomeAndEndGoToTheEnds) {
  Text("inputWallHeight", "600");
  Tools().BtnWallHeight();
  const double half = Tools().ViewHalfHeight();
  Key("End", true);
  Key("End", false);
  EXPECT_NEAR(Tools().ViewCentreHeight() - half, 0, half * 0.2) << "the ground at the foot of the view";
  const double low = Tools().ViewCentreHeight();
  Key("PageUp", true);
  Key("PageUp", false);
  // A page is 90% of the view's full height, so a tenth of what was in sight stays in sight after
  // the jump.
  EXPECT_NEAR(Tools().ViewCentreHeight() - low, half * 2 * 0.9, 0.5);
  Key("PageDown", true);
  Key("PageDown", false);
  EXPECT_NEAR(Tools().ViewCentreHeight(), low, 0.5);
  Key("Home", true);
  Key("Home", false);
  EXPECT_NEAR(Tools().ViewCentreHeight() + half, 600, half * 0.2) << "the wall top at the head of the view";
}

TEST_F(NavigationTest, ATapOnTheRulerGoesToThatHeightAndItsMarksAreLabelled) {
  Text("inputWallHeight", "300");
  Tools().BtnWallHeight();
  world->Step();
  eng::Object* ruler = Tools().objRuler.Get();
  ASSERT_NE(ruler, nullptr);
  std::vector<std::string> marks;
  for (eng::Label* label : ruler->GetComponentsInChildren<eng::Label>(false)) marks.push_back(label->text);
  // The comparison includes the order: the labels come from the ground up, one every 50 units to
  // the wall top.
  EXPECT_EQ(marks, (std::vector<std::string>{"0", "50", "100", "150", "200", "250", "300"}));
  // A quarter of the way up the ruler is a quarter of the way up the wall.
  const float screen = 1334;
  // fViewBottom and fViewTop are fractions of the screen's height, so the tap lands a quarter of
  // the way between them, and 0.25 of a wall of 300 is height 75.
  const float y = screen * (Tools().fViewBottom + (Tools().fViewTop - Tools().fViewBottom) * 0.25f);
  Tap({725, y});
  EXPECT_NEAR(Tools().ViewCentreHeight(), 75, 1);
  EXPECT_TRUE(Has(Status(), "went to height 75")) << Status();
}

TEST_F(NavigationTest, TheGridIsDrawnWhileSnappingAndThePointerSaysWhereItIs) {
  // Counts only the lines that are enabled, since the overlay also holds other images, such as the
  // frame round a pick.
  const auto drawnLines = [&] {
    int n = 0;
    for (eng::Image* image : Tools().objOverlay->GetComponentsInChildren<eng::Image>(false)) {
      n += image->IsActiveAndEnabled() && image->GetObject().Name() == "GridLine";
    }
    return n;
  };
  world->Step();
  EXPECT_EQ(drawnLines(), 0);
  Ui("BtnSnap");
  Text("inputSnapStep", "2");
  world->Step();
  // From -10 to 10 in steps of 2 makes 20 / 2 + 1 = 11 upright lines; the lines for the heights
  // come on top, hence a lower bound.
  EXPECT_GE(drawnLines(), 11) << "x -10 to 10 every 2, and the heights";
  Move(ScreenOf(3, 130));
  // The readout is the pointer's true place: x stays 3.0 although the snap step is 2.
  EXPECT_EQ(Tools().txtPointer->text, "pointer (3.0, 130.0)");
  // Heights are labelled along the lane's left edge, and what is picked is framed.
  std::vector<std::string> heights;
  for (eng::Label* label : Tools().objOverlay->GetComponentsInChildren<eng::Label>(false)) heights.push_back(label->text);
  EXPECT_NE(std::find(heights.begin(), heights.end(), "130"), heights.end());
  Tap(ScreenOf(Record(kBranch).posX, Record(kBranch).posY));
  int frames = 0;
  for (eng::Image* image : Tools().objOverlay->GetComponentsInChildren<eng::Image>(false)) {
    frames += image->GetObject().Name() == "PickMark";
  }
  EXPECT_EQ(frames, 1);
}

// Each scroll is far larger than the zoom's range, so the two push against its opposite ends, the
// second starting from where the first left off.
TEST_F(NavigationTest, TheZoomsFieldOfViewStaysWhereTheWallIsSeen) {
  for (float scroll : {1000.0f, -1000.0f}) {
    world->GetInput().QueueScroll(scroll);
    world->Step();
    const float fov = Camera().FieldOfView();
    EXPECT_GE(fov, CameraHandler::kMinFieldOfView);
    EXPECT_LE(fov, CameraHandler::kMaxFieldOfView);
  }
}

// The picked label names one obstacle by kind and index and adds the number of others, so "BRANCH
// 0 +1" means two are picked. The star is let go first so that it does not join the group.
TEST_F(NavigationTest, ShiftPicksSeveralThatMoveAndDeleteTogether) {
  Tap(ScreenOf(Record(kStar).posX, Record(kStar).posY));
  ASSERT_EQ(Tools().txtPicked->text, "STAR 4");
  Tap(ScreenOf(-8, 150));  // the bare wall lets go
  ASSERT_EQ(Tools().txtPicked->text, "none");
  Key("LeftShift", true);
  Tap(ScreenOf(Record(kBranch).posX, Record(kBranch).posY));
  Tap(ScreenOf(Record(kHand).posX, Record(kHand).posY));
  Key("LeftShift", false);
  EXPECT_EQ(Tools().txtPicked->text, "BRANCH 0 +1");
  // Copied before the drag, because the records themselves change when the group is moved.
  const double handX = Record(kHand).posX, handY = Record(kHand).posY;
  // Shift is up by now: a plain press on an obstacle that is already picked keeps the whole group
  // and drags it.
  Press(ScreenOf(Record(kBranch).posX, Record(kBranch).posY));
  Move(ScreenOf(Record(kBranch).posX + 2, Record(kBranch).posY - 3));
  // The target is worked out again from the record, which still holds x -5 until the release. Both
  // calls therefore aim at -3; a record written during the drag would send this one 2 further.
  Release(ScreenOf(Record(kBranch).posX + 2, Record(kBranch).posY - 3));
  EXPECT_NEAR(Record(kBranch).posX, -3, 0.05);
  EXPECT_NEAR(Record(kHand).posX, handX + 2, 0.05);
  EXPECT_NEAR(Record(kHand).posY, handY - 3, 0.05);
  EXPECT_TRUE(Has(Status(), "moved 2 obstacles by (2.0, -3.0)")) << Status();
  Ui("BtnUndo");
  EXPECT_EQ(Record(kHand).posX, handX) << "one step";

  // A box drawn with Shift held picks what it holds; Delete takes them all.
  const std::size_t before = Data().ltStage[0].size();
  Key("LeftShift", true);
  Press(ScreenOf(-9.5, 152));  // the bare wall above the wall top
  Move(ScreenOf(-1, 140));
  // The box reaches its full size only here: x -9.5 to 4 and y 128 to 152 take in the branch at
  // (-5, 137) and leave out the saw at (-10, 126).
  Release(ScreenOf(4, 128));
  Key("LeftShift", false);
  EXPECT_EQ(Tools().txtPicked->text, "BRANCH 0 +1") << "the branch and the hand";
  Key("Delete", true);
  EXPECT_EQ(Data().ltStage[0].size(), before - 2);
  EXPECT_TRUE(Has(Status(), "deleted 2 obstacles")) << Status();
}

TEST_F(NavigationTest, DuplicateAndCopyPasteAcrossStages) {
  Tap(ScreenOf(Record(kBranch).posX, Record(kBranch).posY));
  Key("LeftCtrl", true);
  Key("D", true);
  Key("D", false);
  ASSERT_EQ(Data().ltStage[0].size(), 6u);
  // Taken by value, so it stays valid whatever later happens to the stage's list.
  const Item copy = Data().ltStage[0].back();
  EXPECT_EQ(copy.iObstacleType, OBSTACLETYPE::WOOD);
  // The original stands at x -5, so the copy lies 5 to its right.
  EXPECT_EQ(copy.posX, 0.0) << "beside it, clear of it";
  EXPECT_EQ(Tools().txtPicked->text, "BRANCH 5");
  // DUPLICATE leaves the new branch picked, so this copies branch 5 and not the one first tapped.
  // The paste below shows it by its x of 0.
  Key("C", true);
  Key("C", false);
  Key("LeftCtrl", false);
  Ui("BtnStageRight");
  ASSERT_EQ(Gm().iCurStage, 1);
  Key("LeftCtrl", true);
  Key("V", true);
  Key("V", false);
  Key("LeftCtrl", false);
  ASSERT_EQ(Data().ltStage[1].size(), 2u);
  EXPECT_EQ(Data().ltStage[1][1].posX, 0.0);
  // A paste keeps x but takes its height from the middle of the current view, so it appears in
  // sight whatever height it was copied from.
  EXPECT_NEAR(Data().ltStage[1][1].posY, Tools().ViewCentreHeight(), 7);
  EXPECT_TRUE(Has(Status(), "pasted 1 obstacle on stage 1")) << Status();
}

// The refused 120 and the typed x of 3 are leftovers on purpose: the switch has to replace the
// first with the new stage's wall height and clear the second.
TEST_F(NavigationTest, FieldsAndLabelsShowTheStageOnTheWallAfterASwitchAnUndoAndAReload) {
  Text("inputWallHeight", "120");
  Tools().BtnWallHeight();  // refused: obstacles above it
  Text("inputObstaclePosX", "3");
  Ui("BtnStageRight");
  Ui("BtnStageRight");
  EXPECT_EQ(Tools().inputWallHeight->Text(), "140");
  EXPECT_EQ(Tools().inputObstaclePosX->Text(), "") << "nothing is picked on the new stage";
  Text("inputWallHeight", "200");
  Tools().BtnWallHeight();
  ASSERT_EQ(Tools().txtWallHeight->text, "200");
  Ui("BtnUndo");
  EXPECT_EQ(Tools().inputWallHeight->Text(), "140");
  EXPECT_EQ(Tools().txtWallHeight->text, "140");
  Ui("BtnReload");
  EXPECT_EQ(Tools().inputWallHeight->Text(), "140");
  EXPECT_EQ(Tools().txtCycle->text, "3");
  // Stages are numbered from 0, so the last of three is 2, and the reload stays on it.
  EXPECT_EQ(Tools().inputStage->Text(), "2");
}

TEST_F(NavigationTest, ThePlayCycleComesFromTheBalanceFileAndThePanelShowsIt) {
  const std::filesystem::path control = dir.Path() / "data/Resources/Control.json";
  std::string text = eng::ReadTextFile(control).value_or("");
  ASSERT_FALSE(text.empty());
  // The key goes in right behind the opening brace with a trailing comma, which is valid JSON only
  // because other keys follow it.
  text.insert(text.find('{') + 1, R"("iCycleStage":2,)");
  ASSERT_TRUE(eng::WriteFileAtomic(control, text, nullptr));
  Ui("BtnReload");
  EXPECT_EQ(Gm().CycleStage(), 2);
  EXPECT_EQ(Tools().txtCycle->text, "2");
  Ui("BtnStageRight");
  Ui("BtnStageRight");
  // A cycle of 2 covers stages 0 and 1, so two steps to the right reach stage 2, the first one
  // outside it.
  EXPECT_TRUE(Has(Tools().txtEditorNote->text, "past the play cycle")) << Tools().txtEditorNote->text;
  // The text compared includes the inserted key, so rewriting the file in any other form would
  // fail too.
  EXPECT_EQ(text, eng::ReadTextFile(control).value_or("")) << "the game never writes the balance file";
}

}  // namespace
}  // namespace wftest
