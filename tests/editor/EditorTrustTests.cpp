// The editor as a designer relies on it: nothing lost after a failed load, loose stars that are
// not records, stage switches that leave no stars or play-sized traps behind, values that
// cannot be played refused, and every change undone and made again.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "editor/EditorShared.h"
#include "engine/core/FileUtil.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "game/Obstacle.h"
#include "tests/editor/EditorFixture.h"

namespace wftest {
namespace {

using TrustTest = EditorFixture;

const eng::Vec3 kSawAt{-10, 100, -1};

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

int ActiveStars(const std::vector<eng::Ref<eng::Object>>& pool) {
  int n = 0;
  for (const auto& s : pool) n += (s && s->ActiveSelf()) ? 1 : 0;
  return n;
}

TEST_F(TrustTest, AfterAFailedLoadNothingIsWrittenUntilReloadReadsTheFiles) {
  // Stage 1's second record has an integer posX: the load stops there.
  const std::string bad =
      R"([[{"iObstacleType":1,"iObstacleCount":0,"iReverse":0,"posX":0.0,"posY":90.0,"fSawWidth":0.0}],)"
      R"([{"iObstacleType":1,"iObstacleCount":0,"iReverse":0,"posX":1.0,"posY":90.0,"fSawWidth":0.0},)"
      R"({"iObstacleType":1,"iObstacleCount":0,"iReverse":0,"posX":3,"posY":90.0,"fSawWidth":0.0}],[]])";
  Start(bad);
  const std::string files = ItemFile() + LevelFile();
  ASSERT_FALSE(Data().StageFilesWritable());
  const std::string note = Tools().txtEditorNote->text;
  EXPECT_TRUE(Has(note, "LOAD ERROR")) << note;
  EXPECT_TRUE(Has(note, "stage 1, record 1")) << note;
  EXPECT_TRUE(Has(note, "posX")) << note;
  EXPECT_TRUE(Has(note, "saving is off")) << note;
  Tools().stageCheck = [](int) { return std::string("check: not beatable"); };
  Tools().BtnCheck();
  EXPECT_EQ(Tools().txtEditorStatus->text, "check: not beatable (as read: see LOAD ERROR)");

  // The game runs what it read, and edits stay in memory only.
  Drag(ScreenOf({0, 90, -1}), ScreenOf({4, 80, -1}));
  Tools().BtnCreateObstacle(OBSTACLETYPE::WOOD);
  Tools().BtnStageRight();
  EXPECT_TRUE(Has(Tools().txtEditorStatus->text, "not saved")) << Tools().txtEditorStatus->text;
  EXPECT_EQ(ItemFile() + LevelFile(), files);

  // Mended on disk, RELOAD reads both files afresh, and saving is on again.
  const std::size_t undoBeforeReload = Tools().UndoCount();
  ASSERT_TRUE(eng::WriteFileAtomic(dir.Path() / "Resources/ItemData.json", kEditorItemData, nullptr));
  Tools().BtnReload();
  EXPECT_TRUE(Data().StageFilesWritable());
  EXPECT_EQ(Data().ltStage.size(), 3u);
  EXPECT_EQ(Data().ltStage[0].size(), 3u);
  EXPECT_EQ(Data().stageObstacles.size(), 3u);
  EXPECT_EQ(Data().ltStage2.size(), 3u);
  EXPECT_EQ(Tools().txtEditorNote->text, "");
  EXPECT_EQ(Tools().UndoCount(), undoBeforeReload + 1) << "the reload is a step of its own";
  Tools().BtnCreateObstacle(OBSTACLETYPE::WOOD);
  EXPECT_TRUE(Has(Tools().txtEditorStatus->text, "saved")) << Tools().txtEditorStatus->text;
  EXPECT_NE(ItemFile() + LevelFile(), files);
  Tools().BtnCheck();
  EXPECT_EQ(Tools().txtEditorStatus->text, "check: not beatable");
}

TEST_F(TrustTest, AFailedSaveShowsItsReasonOnThePanel) {
  struct Case {
    const char* name;
    eng::FileFaults faults;
    const char* status;  // the status line begins with it
    const char* reason;  // and holds it
  };
  const Case cases[] = {
      {"the commit itself fails: the old pair stays", {.iFailWrite = 1}, "not saved: ", "Input/output error"},
      {"committed, but a stage file is not replaced yet", {.iFailWrite = 1, .iFailCall = 2}, "saved in ",
       "the next start puts it in place"},
  };
  Start();
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    {
      eng::ScopedFileFaults faults(test.faults);
      Tools().BtnCreateObstacle(OBSTACLETYPE::WOOD);
    }
    const std::string status = Tools().txtEditorStatus->text;
    EXPECT_EQ(status.rfind(test.status, 0), 0u) << status;
    EXPECT_TRUE(Has(status, test.reason)) << status;
  }
}

TEST_F(TrustTest, ALooseStarPicksItsStarObstacleOrNothing) {
  Start();
  Tools().BtnStageRight();  // stage 1: two star obstacles with two stars each
  const std::vector<Item> before = Data().ltStage[1];
  auto loose = [&](eng::Object* star, eng::Vec3 at) {
    star->SetTag("OBSTACLE");
    star->AddComponent<eng::BoxCollider>(eng::Vec3{2, 2, 1});
    star->SetPosition(at);
  };
  eng::Object* column = Instance(1, 1)->GetComponent<Obstacle>()->dummyStars.at(0).Get();
  loose(column, {6, 80, -1});
  eng::Object* stray = world->CreateObject("stray");  // a star of no column
  loose(stray, {-6, 70, -1});
  world->Step();

  Type(Tools().inputObstaclePosX, "-3");
  Tools().BtnSetObstaclePosX();
  Press(ScreenOf({-6, 70, -1}));
  Release(ScreenOf({-6, 70, -1}));
  EXPECT_TRUE(Tools().IsArmed(PendingCommand::Place));  // still waiting for an obstacle
  EXPECT_EQ(Data().ltStage[1], before);

  Press(ScreenOf({6, 80, -1}));
  Release(ScreenOf({6, 80, -1}));
  EXPECT_FALSE(Tools().IsArmed(PendingCommand::Place));
  EXPECT_EQ(Data().ltStage[1][0], before[0]);
  EXPECT_EQ(Data().ltStage[1][1].posX, -3.0);
}

TEST_F(TrustTest, StageSwitchesLeaveNoStarsBehindAndSizeHandsForTheEditor) {
  Start();
  Tools().BtnStageRight();  // the stars' stage
  EXPECT_EQ(ActiveStars(Gm().stars) + ActiveStars(Tools().dummyStars), 4);
  Tools().BtnStageRight();  // the empty stage
  EXPECT_EQ(ActiveStars(Gm().stars) + ActiveStars(Tools().dummyStars), 0);
  Tools().BtnStageLeft();
  Tools().BtnStageRight();
  Tools().BtnStageRight();  // a new stage
  EXPECT_EQ(ActiveStars(Gm().stars) + ActiveStars(Tools().dummyStars), 0);
  for (int k = 0; k < 3; ++k) Tools().BtnStageLeft();
  ASSERT_EQ(Gm().iCurStage, 0);
  EXPECT_EQ(Instance(0, 2)->GetComponent<eng::BoxCollider>()->Size(), Gm().collBoxEditHand);
}

TEST_F(TrustTest, AStarObstacleIsDeletedWithItsColumn) {
  Start();
  Tools().BtnStageRight();
  Obstacle* star = Instance(1, 0)->GetComponent<Obstacle>();
  star->bNoDel = true;  // as the shipped star obstacles are
  const auto column = star->dummyStars;
  Tools().objSelected = Instance(1, 0);
  Tools().ProcessDel();
  ASSERT_EQ(Data().ltStage[1].size(), 1u);
  EXPECT_EQ(Data().ltStage[1][0].posX, 5.0);
  for (const auto& s : column) EXPECT_FALSE(s->ActiveSelf());
  EXPECT_EQ(Instance(1, 0)->GetComponent<Obstacle>()->iIndex, 0);
}

struct Refusal {
  const char* what;
  void (*act)(MaptoolsEditor&, eng::Object* saw);
};

TEST_F(TrustTest, ValuesThatCannotBePlayedAreRefusedWithTheReason) {
  const Refusal cases[] = {
      {"negative wall", [](MaptoolsEditor& t, eng::Object*) { t.inputWallHeight->SetText("-50"); t.BtnWallHeight(); }},
      {"wall too high", [](MaptoolsEditor& t, eng::Object*) { t.inputWallHeight->SetText("5000"); t.BtnWallHeight(); }},
      {"x off the lane", [](MaptoolsEditor& t, eng::Object* saw) {
         t.inputObstaclePosX->SetText("3");  // the saw's travel of 10 would end at 13
         t.objSelected = saw;
         t.SetObstacle();
       }},
      {"y under the ground", [](MaptoolsEditor& t, eng::Object* saw) {
         t.inputObstacleHeight->SetText("-1");
         t.objSelected = saw;
         t.SetObstacle();
       }},
      {"saw past the lane", [](MaptoolsEditor& t, eng::Object* saw) {
         t.inputSawWidth->SetText("25");
         t.objSelected = saw;
         t.SetSawWidth();
       }},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.what);
    Start();
    const std::string files = ItemFile() + LevelFile();
    const auto stages = Data().ltStage;
    const auto walls = Data().ltStage2;
    c.act(Tools(), Instance(0, 0));
    EXPECT_TRUE(Has(Tools().txtEditorStatus->text, "not saved: ")) << Tools().txtEditorStatus->text;
    EXPECT_EQ(Data().ltStage, stages);
    EXPECT_EQ(Data().ltStage2, walls);
    EXPECT_EQ(Tools().objWall->LocalScale().y, 100);
    EXPECT_EQ(ItemFile() + LevelFile(), files);
    TearDown();
  }
}

TEST_F(TrustTest, UndoAndRedoGoBackAndForthAcrossStagesAndSaveEachStep) {
  Start();
  const std::string items0 = ItemFile(), levels0 = LevelFile();
  Tools().BtnCreateObstacle(OBSTACLETYPE::SAW);        // stage 0
  Drag(ScreenOf({8, 95, -1}), ScreenOf({5, 60, -1}));  // the branch, moved
  for (int k = 0; k < 3; ++k) Tools().BtnStageRight();  // a new stage 3
  Type(Tools().inputWallHeight, "200");
  Tools().BtnWallHeight();
  ASSERT_EQ(Tools().UndoCount(), 4u);
  const auto stagesAfter = Data().ltStage;
  const auto wallsAfter = Data().ltStage2;

  Tools().BtnUndo();  // the wall height
  EXPECT_EQ(Gm().iCurStage, 3);
  EXPECT_EQ(Tools().objWall->LocalScale().y, 300);
  EXPECT_TRUE(Has(LevelFile(), R"({"wave_no":3,"ltWallHeight":300.0})"));
  EXPECT_TRUE(Has(Tools().txtEditorStatus->text, "saved: undid")) << Tools().txtEditorStatus->text;
  Tools().BtnUndo();  // the new stage
  EXPECT_EQ(Data().ltStage.size(), 3u);
  EXPECT_EQ(Data().stageObstacles.size(), 3u);
  // Ctrl+Z takes back the drag on stage 0, shown again.
  world->GetInput().QueueKey("LeftCtrl", true);
  world->GetInput().QueueKey("Z", true);
  world->Step();
  world->GetInput().QueueKey("Z", false);
  world->Step();
  EXPECT_EQ(Gm().iCurStage, 0);
  EXPECT_EQ(Data().ltStage[0][1].posY, 95.0);
  EXPECT_EQ(Instance(0, 1)->Position().y, 95.0f);
  Tools().BtnUndo();  // the new saw
  EXPECT_EQ(ItemFile(), items0);
  EXPECT_EQ(LevelFile(), levels0);
  EXPECT_EQ(Data().stageObstacles[0].size(), 3u);
  Tools().BtnUndo();
  EXPECT_EQ(Tools().txtEditorStatus->text, "nothing to undo");

  // Redo all four (Ctrl+Shift+Z and Ctrl+Y among them) back to the end.
  Tools().BtnRedo();
  Tools().BtnRedo();
  world->GetInput().QueueKey("LeftShift", true);
  world->GetInput().QueueKey("Z", true);
  world->Step();
  world->GetInput().QueueKey("Z", false);
  world->GetInput().QueueKey("LeftShift", false);
  world->Step();
  world->GetInput().QueueKey("Y", true);
  world->Step();
  EXPECT_EQ(Data().ltStage, stagesAfter);
  EXPECT_EQ(Data().ltStage2, wallsAfter);
  EXPECT_EQ(Gm().iCurStage, 3);
  EXPECT_EQ(Tools().objWall->LocalScale().y, 200);
  EXPECT_TRUE(Has(LevelFile(), R"({"wave_no":3,"ltWallHeight":200.0})"));
  // A new change after an undo drops what could be redone.
  Tools().BtnUndo();
  Tools().BtnCreateObstacle(OBSTACLETYPE::WOOD);
  EXPECT_EQ(Tools().RedoCount(), 0u);
}

TEST_F(TrustTest, ThePanelSaysWhatIsArmedPickedAndSaved) {
  Start();
  EXPECT_EQ(Tools().txtPicked->text, "none");
  Press(ScreenOf(kSawAt));
  EXPECT_EQ(Tools().txtPicked->text, "SAW 0");
  Move(ScreenOf({-8, 70, -1}));
  Release(ScreenOf({-8, 70, -1}));
  EXPECT_EQ(Tools().txtPicked->text, "SAW 0");  // still picked, for the keys and the next drag
  // The status line names what changed, and where to, with one decimal.
  const Item& saw = Data().ltStage[0][0];
  EXPECT_EQ(Tools().txtEditorStatus->text, "saved: moved saw 0 to (" + editor_shared::OneDecimal(saw.posX) + ", " +
                                               editor_shared::OneDecimal(saw.posY) + ")");
  EXPECT_EQ(Tools().txtPosX->text, editor_shared::OneDecimal(saw.posX));
  EXPECT_EQ(Tools().txtHeight->text, editor_shared::OneDecimal(saw.posY));

  // A new obstacle is made where the view is, within the wall, and the view follows it.
  EditCamera().GetObject().SetPosition({0, 500, -60});
  Tools().BtnCreateObstacle(OBSTACLETYPE::HAND);
  // The wall top is taken by the saw, 95 by the branch, 90 by the hand: the nearest free height.
  EXPECT_EQ(Data().ltStage[0].back().posY, 82.0);
  EXPECT_NEAR(Tools().ViewCentreHeight(), 82.0, 0.01);

  Tools().stageCheck = nullptr;
  Tools().BtnCheck();
  EXPECT_TRUE(Has(Tools().txtEditorStatus->text, "not available")) << Tools().txtEditorStatus->text;
  Tools().stageCheck = [](int stage) { return "stage " + std::to_string(stage) + ": seed 1 WIN"; };
  Tools().BtnCheck();
  EXPECT_EQ(Tools().txtEditorStatus->text, "stage 0: seed 1 WIN");

  Tools().BtnDelObstacle();
  EXPECT_TRUE(Has(Tools().txtEditorStatus->text, "tap")) << Tools().txtEditorStatus->text;
}

TEST_F(TrustTest, TheEditorWorksOnTheStageOnTheWallAndNamesStagesPlayNeverReaches) {
  Start();
  Tools().BtnPlay();  // the play view; play has counted past the files and is on stage 1
  Gm().iCurStage = 4;
  Gm().SetPlayStage(1);
  Tools().BtnPlay();
  EXPECT_EQ(Gm().iCurStage, 1);
  EXPECT_EQ(Tools().inputStage->Text(), "1");
  EXPECT_EQ(Tools().txtWallHeight->text, "120");
  Tools().BtnCreateObstacle(OBSTACLETYPE::WOOD);
  EXPECT_EQ(Data().ltStage[1].size(), 3u);
  EXPECT_EQ(Tools().txtEditorNote->text, "");
  Tools().BtnStageRight();
  Tools().BtnStageRight();  // a new stage 3: past the cycle of three
  EXPECT_TRUE(Has(Tools().txtEditorNote->text, "never reaches")) << Tools().txtEditorNote->text;
}

}  // namespace
}  // namespace wftest
