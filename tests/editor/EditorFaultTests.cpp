// Faults a designer hit in the level editor, each on the real game scene: the editor opened
// with EDIT, driven by the pointer, the keys and the panel's buttons as a person drives it.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "editor/CameraHandler.h"
#include "editor/EditorShared.h"
#include "engine/core/FileUtil.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/World.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "game/DataMgr.h"
#include "game/GameManager.h"
#include "game/Maptools.h"
#include "game/Obstacle.h"
#include "game/RepeatMove.h"
#include "tests/editor/GameEditorFixture.h"

namespace wftest {
namespace {

using FaultTest = GameEditorTest;

// 1. A press held for several frames is a click: nothing moves. A drag past the threshold moves
// the obstacle by the pointer's travel, keeping the offset at which it was grabbed.
TEST_F(FaultTest, AClickMovesNothingAndADragKeepsTheGrabOffset) {
  const std::string files = ItemFile();
  const eng::Vec2 grab = ScreenOf(Record(kBranch).posX + 0.6, Record(kBranch).posY + 0.4);
  Press(grab);
  ASSERT_EQ(Tools().objSelected.Get(), Instance(kBranch));
  world->Run(8);  // a 130 ms click
  Move({grab.x + 3, grab.y - 2});  // a hand's tremble, under the threshold
  Release({grab.x + 3, grab.y - 2});
  EXPECT_EQ(Record(kBranch).posX, -5.0);
  EXPECT_EQ(Record(kBranch).posY, 137.0);
  EXPECT_EQ(Instance(kBranch)->Position(), eng::Vec3(-5, 137, -1));
  EXPECT_EQ(ItemFile(), files);
  EXPECT_EQ(Tools().UndoCount(), 0u);

  Press(grab);
  Move(ScreenOf(Record(kBranch).posX + 0.6 + 3, Record(kBranch).posY + 0.4 - 4));
  Release(ScreenOf(Record(kBranch).posX + 0.6 + 3, Record(kBranch).posY + 0.4 - 4));
  EXPECT_NEAR(Record(kBranch).posX, -2.0, 0.05);
  EXPECT_NEAR(Record(kBranch).posY, 133.0, 0.05);
  EXPECT_TRUE(Has(Status(), "saved: moved branch 0 to (-2.0, 133.0)")) << Status();
}

// 2. A hand edit on disk is never written over: with nothing edited here it is taken by itself;
// with an edit here, the save is refused with a word and RELOAD offered.
TEST_F(FaultTest, AHandEditOnDiskIsNeverWrittenOver) {
  const std::string hand =
      R"([[{"iObstacleType":1,"iObstacleCount":0,"iReverse":0,"posX":7.0,"posY":125.0,"fSawWidth":0.0}],[],[]])";
  ASSERT_TRUE(eng::WriteFileAtomic(dir.Path() / "data/Resources/ItemData.json", hand, nullptr));
  world->Run(31);  // the editor looks at the disk twice a second
  ASSERT_EQ(Data().ltStage[0].size(), 1u) << "reloaded by itself";
  EXPECT_EQ(Record(0).posX, 7.0);
  EXPECT_TRUE(Has(Status(), "reloaded by itself")) << Status();
  EXPECT_EQ(ItemFile(), hand);

  // Edited on disk again, and here before the editor looked: nothing is written.
  const std::string again =
      R"([[{"iObstacleType":1,"iObstacleCount":0,"iReverse":0,"posX":-7.0,"posY":125.0,"fSawWidth":0.0}],[],[]])";
  ASSERT_TRUE(eng::WriteFileAtomic(dir.Path() / "data/Resources/ItemData.json", again, nullptr));
  Ui("BtnStageRight");
  Ui("BtnStageRight");
  Ui("BtnStageRight");  // a new stage 3: a change to save
  EXPECT_TRUE(Has(Status(), "not saved")) << Status();
  EXPECT_TRUE(Has(Status(), "changed on disk")) << Status();
  EXPECT_TRUE(Has(Tools().txtEditorNote->text, "RELOAD")) << Tools().txtEditorNote->text;
  world->Run(61);
  EXPECT_EQ(ItemFile(), again) << "no reload by itself over an edit, and no save";
  EXPECT_EQ(Data().ltStage.size(), 4u);
  Ui("BtnReload");
  ASSERT_EQ(Data().ltStage.size(), 3u);
  EXPECT_EQ(Record(0).posX, -7.0);
  EXPECT_EQ(ItemFile(), again);
}

// 3. A hand trap's collider in the editor is 1 x 1; a press anywhere on its drawn hand picks it.
TEST_F(FaultTest, AHandTrapIsPickedAnywhereOnItsDrawing) {
  EXPECT_EQ(Tools().objSelected.Get(), nullptr);
  const Item& hand = Record(kHand);
  for (const auto& [dx, dy] : {std::pair{1.5, 1.5}, std::pair{-1.5, 2.5}, std::pair{0.0, -2.0}}) {
    SCOPED_TRACE(testing::Message() << dx << ", " << dy);
    Press(ScreenOf(hand.posX + dx, hand.posY + dy));
    EXPECT_EQ(Tools().objSelected.Get(), Instance(kHand));
    Release(ScreenOf(hand.posX + dx, hand.posY + dy));
  }
  // Its faint reach is not its drawing: the bare wall there lets go.
  Tap(ScreenOf(hand.posX + 7, hand.posY - 5));
  EXPECT_EQ(Tools().txtPicked->text, "none");
}

// 4. A wall lowered below its obstacles is refused, naming them; CHECK fails records off the wall.
TEST_F(FaultTest, AWallBelowItsObstaclesIsRefusedAndCheckFailsRecordsOffTheWall) {
  const std::string levels = LevelFile();
  Text("inputWallHeight", "130");
  Ui("BtnWallHeight");
  EXPECT_EQ(Tools().objWall->LocalScale().y, 140);
  EXPECT_EQ(Data().ltStage2[0].ltWallHeight, 140);
  EXPECT_EQ(LevelFile(), levels);
  EXPECT_TRUE(Has(Status(), "not saved: a wall of 130 leaves 3 in the air")) << Status();
  EXPECT_TRUE(Has(Status(), "branch 0 at y 137 is above the wall top 130")) << Status();

  Tools().stageCheck = [](int) { return std::string("check: beatable"); };
  Data().ltStage[0][kStar].posY = 4;  // its column hangs into the ground
  Ui("BtnCheck");
  EXPECT_TRUE(Has(Status(), "FAIL")) << Status();
  EXPECT_TRUE(Has(Status(), "star 4's column of 3 at y 4 hangs to y -5")) << Status();
}

// 5. A character that a number field refuses as it is typed is said on the status line.
TEST_F(FaultTest, ARefusedCharacterIsSaidAsItIsTyped) {
  eng::InputField* field = Focus(Tools().inputWallHeight);
  ASSERT_TRUE(field->IsFocused());
  Events().QueueTypedText("2O0");
  world->Step();
  EXPECT_EQ(field->Text(), "20");
  EXPECT_TRUE(Has(Status(), "refused 'O' in the wall height")) << Status();
  Events().QueueTypedText(",5");
  world->Step();
  EXPECT_TRUE(Has(Status(), "refused ','")) << Status();
}

// 6. EDIT during a run shows the stage as its records say: saws at their start, what the run
// broke or moved back in place.
TEST_F(FaultTest, EditDuringARunShowsTheStageAsItsRecordsSay) {
  Ui("BtnPlay");  // the play view
  Gm().BtnTapToStart();
  world->Run(240);  // saws sweep, the run goes on
  Instance(kBranch)->SetActive(false);  // as a broken branch is gone from the view
  ASSERT_NE(Instance(kSaw)->Position().x, static_cast<float>(Record(kSaw).posX));
  Ui("BtnPlay");  // EDIT
  world->Step();
  for (int k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    ASSERT_TRUE(Instance(k)->ActiveInHierarchy());
  }
  EXPECT_EQ(Instance(kBranch)->Position(), eng::Vec3(-5, 137, -1));
  EXPECT_EQ(Instance(kSaw)->Position(), eng::Vec3(-10, 126, -1));
  // A reversed saw stands at the far end of its travel.
  EXPECT_EQ(Instance(kReversedSaw)->Position(), eng::Vec3(8, 122, -1));
}

// 7. A drag released over a panel ends there: the view and the file agree.
TEST_F(FaultTest, ADragReleasedOverAPanelLeavesTheFileAsTheViewShows) {
  Press(ScreenOf(Record(kBranch).posX, Record(kBranch).posY));
  Move(ScreenOf(Record(kBranch).posX + 3, Record(kBranch).posY - 3));
  Release({375, 1250});  // over the top panel
  const eng::Vec3 shown = Instance(kBranch)->Position();
  EXPECT_NEAR(shown.x, -2, 0.05);
  EXPECT_DOUBLE_EQ(Record(kBranch).posX, shown.x);
  EXPECT_DOUBLE_EQ(Record(kBranch).posY, shown.y);
  EXPECT_TRUE(Has(ItemFile(), "\"posX\":" + std::to_string(shown.x).substr(0, 4))) << ItemFile();
  EXPECT_FALSE(Tools().objSelected);
}

// 9. While a field has the keyboard focus, the keys go to it: Ctrl+Y redoes nothing, Escape
// ends the typing and leaves the editor open.
TEST_F(FaultTest, ShortcutsWaitWhileAFieldIsTypedIn) {
  Ui("BtnStageRight");
  Ui("BtnUndo");
  ASSERT_EQ(Tools().RedoCount(), 0u) << "a switch to an existing stage is no step";
  Ui("BtnStageRight");
  Ui("BtnStageRight");
  Ui("BtnStageRight");  // a new stage: a step
  Ui("BtnUndo");
  ASSERT_EQ(Tools().RedoCount(), 1u);
  eng::InputField* field = Focus(Tools().inputSawWidth);
  Key("LeftCtrl", true);
  Key("Y", true);
  EXPECT_EQ(Tools().RedoCount(), 1u);
  Key("Y", false);
  Key("LeftCtrl", false);
  world->GetInput().QueueKey("Escape", true);
  Events().QueueEditKey(eng::EditKey::Cancel);  // the window's Escape reaches both
  world->Step();
  EXPECT_FALSE(field->IsFocused());
  EXPECT_TRUE(Tools().maptoolCamera->ActiveSelf()) << "still the editor view";
  Key("Escape", false);
  Key("LeftCtrl", true);
  Key("Y", true);
  EXPECT_EQ(Tools().RedoCount(), 0u) << "no field has the focus now";
}

// 10. SET X on a reversed saw puts it where a stage build would: at the far end of its travel.
TEST_F(FaultTest, SetXOnAReversedSawDrawsItAtTheFarEndOfItsTravel) {
  Text("inputObstaclePosX", "-6");
  Ui("BtnSetObstaclePosX");
  Tap(ScreenOf(Instance(kReversedSaw)->Position()));
  EXPECT_EQ(Record(kReversedSaw).posX, -6.0);
  EXPECT_EQ(Instance(kReversedSaw)->Position(), eng::Vec3(2, 122, -1));
  EXPECT_TRUE(Has(Status(), "placed saw 3 at (-6.0, 122.0)")) << Status();
}

// 11. A command that changes nothing does not leave "armed" on the status line.
TEST_F(FaultTest, ACommandThatChangesNothingSaysSo) {
  Ui("BtnSawReverse");
  ASSERT_TRUE(Has(Status(), "armed")) << Status();
  Tap(ScreenOf(Record(kBranch).posX, Record(kBranch).posY));
  EXPECT_FALSE(Has(Status(), "armed")) << Status();
  EXPECT_TRUE(Has(Status(), "nothing changed")) << Status();
  EXPECT_FALSE(Tools().IsArmed(PendingCommand::SawReverse));
}

// 12. A star column lies on the wall as a whole, and its count is from 1 to the pool's size.
TEST_F(FaultTest, StarColumnsKeepTheWallsLimits) {
  const std::size_t records = Data().ltStage[0].size();
  for (const char* count : {"-3", "0", "33"}) {
    SCOPED_TRACE(count);
    Text("inputObstacleCount", count);
    ASSERT_TRUE(Events().RunUiAction("BtnCreateObstacle", std::string("3")));
    EXPECT_EQ(Data().ltStage[0].size(), records);
    EXPECT_TRUE(Has(Status(), "not made: a star column holds 1 to 32 stars")) << Status();
  }
  Text("inputObstacleHeight", "5");
  Ui("BtnSetObstacleHeight");
  Tap(ScreenOf(Record(kStar).posX, Record(kStar).posY));
  EXPECT_EQ(Record(kStar).posY, 139.0);
  EXPECT_TRUE(Has(Status(), "star 4's column of 3 at y 5 hangs to y -4, below the ground")) << Status();
  // Made low on the wall, a column of 10 stands on the ground at the lowest.
  Tools().LookAtHeight(2);
  Text("inputObstacleCount", "10");
  ASSERT_TRUE(Events().RunUiAction("BtnCreateObstacle", std::string("3")));
  ASSERT_EQ(Data().ltStage[0].size(), records + 1);
  EXPECT_GE(Data().ltStage[0].back().posY - 30, 0);
}

// 13. A reload is a step of the history, and a reload that fails changes nothing at all.
TEST_F(FaultTest, AReloadIsAStepAndAFailedOneChangesNothing) {
  Ui("BtnStageRight");
  const auto stages = Data().ltStage;
  eng::Object* branch = Instance(0, 1);
  const std::size_t steps = Tools().UndoCount();
  const std::string broken = R"([[{"iObstacleType":1,"posX":"oops"}]] and a long tail to overflow the note)" +
                             std::string(300, 'x');
  ASSERT_TRUE(eng::WriteFileAtomic(dir.Path() / "data/Resources/ItemData.json", broken, nullptr));
  Ui("BtnReload");
  EXPECT_EQ(Data().ltStage, stages);
  EXPECT_EQ(Gm().iCurStage, 1);
  EXPECT_EQ(Instance(0, 1), branch) << "the same obstacle on screen";
  EXPECT_TRUE(branch->ActiveInHierarchy());
  EXPECT_EQ(Tools().objWall->LocalScale().y, 140);
  EXPECT_EQ(Tools().UndoCount(), steps);
  EXPECT_TRUE(Data().StageFilesWritable());
  EXPECT_TRUE(Has(Status(), "reload failed, nothing changed")) << Status();
  EXPECT_LE(Status().size(), editor_shared::kNoteChars);

  const std::string mended =
      R"([[{"iObstacleType":1,"iObstacleCount":0,"iReverse":0,"posX":7.0,"posY":125.0,"fSawWidth":0.0}],[],[]])";
  ASSERT_TRUE(eng::WriteFileAtomic(dir.Path() / "data/Resources/ItemData.json", mended, nullptr));
  Ui("BtnReload");
  EXPECT_EQ(Data().ltStage[0].size(), 1u);
  EXPECT_EQ(Tools().UndoCount(), steps + 1);
  Ui("BtnUndo");
  EXPECT_EQ(Data().ltStage, stages) << "undo puts back what the editor had";
}

}  // namespace
}  // namespace wftest
