// The level editor's part of the real game scene, as the application adds it: the scene holder,
// with its camera's pan and zoom, its canvas and panel, and the back key.

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "editor/CameraHandler.h"
#include "editor/EditorScene.h"
#include "editor/MaptoolsEditor.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "game/GameManager.h"
#include "game/Maptools.h"
#include "game/QuitPanel.h"
#include "tests/stagescene/GameSceneTest.h"

namespace {

// Loads the game scene over the shipped data with the editor added. The data and the hooks are set
// before LoadGameScene, since the scene is built from them.
struct EditorSceneTest : wftest::GameSceneTest {
  void SetUp() override {
    UseShippedData();
    editor = EditorSceneHooks();
    LoadGameScene();
  }
  // Dereferenced without a check, so it is usable only once the scene has loaded.
  GameManager& Gm() const { return *GameManager::Of(*world); }
  /// The scene holder, which is the editor.
  MaptoolsEditor& Tools() const { return dynamic_cast<MaptoolsEditor&>(*Maptools::Of(*world)); }
};

TEST_F(EditorSceneTest, TheEditorIsTheSceneHolderWiredToItsCameraAndItsCanvas) {
  // Tested through a pointer first: the reference cast in Tools() would throw on a plain Maptools
  // instead of failing with this message.
  ASSERT_NE(dynamic_cast<MaptoolsEditor*>(Maptools::Of(*world)), nullptr) << "the scene holder is the editor";
  // The search by base type also finds the derived editor, so a count of one rules out a plain
  // Maptools beside it.
  EXPECT_EQ(Tools().GetObject().GetComponents<Maptools>().size(), 1u) << "and the only one";
  const MaptoolsEditor& tools = Tools();
  const std::vector<std::pair<const char*, bool>> refs = {
      {"inputStage", bool(tools.inputStage)},         {"txtWallHeight", bool(tools.txtWallHeight)},
      {"txtObstacleCount[0]", bool(tools.txtObstacleCount[0])}, {"txtEditorStatus", bool(tools.txtEditorStatus)},
      {"txtPicked", bool(tools.txtPicked)},           {"objOverlay", bool(tools.objOverlay)},
      {"objRuler", bool(tools.objRuler)},             {"canvasEdit", bool(Gm().canvasEdit)}};
  for (const auto& [name, set] : refs) EXPECT_TRUE(set) << name;
  const CameraHandler* handler = Tools().maptoolCamera->GetComponent<CameraHandler>();
  ASSERT_NE(handler, nullptr);
  // The link must lead back to this very editor, as the camera's handler reaches it through this
  // reference.
  EXPECT_EQ(handler->editor.Get(), &tools);

  // Sets, so buttons that share a handler count once.
  std::set<std::string> handlers, fields, kinds;
  for (const eng::Button* b : Gm().canvasEdit->GetComponentsInChildren<eng::Button>(true)) {
    handlers.insert(b->handler);
    // The create buttons share one handler and differ only in their argument, which is optional
    // and so is tested before it is read.
    if (b->handler == "BtnCreateObstacle" && b->arg) kinds.insert(*b->arg);
  }
  for (const char* h : {"BtnDelObstacle", "BtnSetObstaclePosX", "BtnSetObstacleHeight", "BtnSetSawWidth",
                        "BtnSawReverse", "BtnWallWidth", "BtnWallHeight", "BtnCreateObstacle", "BtnStageLeft",
                        "BtnStageRight", "BtnChangeFlyAni", "BtnResetData", "BtnPlay", "BtnReplay", "BtnUndo",
                        "BtnRedo", "BtnSnap", "BtnCheck", "BtnReload"}) {
    // Further handlers on the canvas are allowed here, while the kinds and the field names below
    // must match exactly: a new input field fails the test until its name is listed.
    EXPECT_TRUE(handlers.count(h)) << h;
  }
  // Every kind of obstacle has its create button.
  EXPECT_EQ(kinds, (std::set<std::string>{"0", "1", "2", "3", "4"}));
  for (const eng::InputField* f : Gm().canvasEdit->GetComponentsInChildren<eng::InputField>(true)) {
    fields.insert(f->fieldName);
  }
  EXPECT_EQ(fields, (std::set<std::string>{"inputStage", "inputWallHeight", "inputWallWidth", "inputObstaclePosX",
                                           "inputObstacleHeight", "inputObstacleCount", "inputSawWidth",
                                           "inputSnapStep"}));
}

TEST_F(EditorSceneTest, BackKeyLeavesTheEditorViewBeforeItAsksToQuit) {
  QuitPanel* quit = Gm().canvasInGame->GetComponentInChildren<QuitPanel>(true);
  ASSERT_NE(quit, nullptr);
  eng::Object* panel = quit->panelQuit.Get();
  // Key down and key up go in separate frames, so each call is one full stroke and the next call
  // starts with the key released.
  auto escape = [&] {
    world->GetInput().QueueKey("Escape", true);
    world->Step();
    world->GetInput().QueueKey("Escape", false);
    world->Step();
  };
  world->Run(2);
  ASSERT_TRUE(eng::EventSystem::Of(*world).RunUiAction("BtnPlay", std::nullopt));  // EDIT
  ASSERT_TRUE(Tools().maptoolCamera->ActiveSelf());
  escape();
  EXPECT_FALSE(Tools().maptoolCamera->ActiveSelf()) << "back to the play view";
  // The stroke that closes the editor view must not also reach the quit panel, or one press would
  // do both.
  EXPECT_FALSE(panel->ActiveSelf());
  escape();
  EXPECT_TRUE(panel->ActiveSelf()) << "then the back key is the game's";
  // The second stroke only opens the question; the world must not have been asked to quit yet.
  EXPECT_FALSE(world->QuitRequested());
}

}  // namespace
