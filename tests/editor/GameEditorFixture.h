#pragma once
/// The real game scene with the level editor open (EDIT), over stage files of the test's own,
/// and the pointer, keys and panel driven as a person drives them.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "editor/EditorScene.h"
#include "editor/MaptoolsEditor.h"
#include "engine/core/FileUtil.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "game/DataMgr.h"
#include "game/GameManager.h"
#include "game/Maptools.h"
#include "tests/stagescene/GameSceneTest.h"

namespace wftest {

// Stage 0, on a wall of 140 that the editor's first view shows: a branch, a hand trap, a saw,
// a reversed saw and a star column. Stage 1 has one branch; stage 2 is empty.
inline constexpr const char* kEditorSceneItems =
    R"([[{"iObstacleType":1,"iObstacleCount":0,"iReverse":0,"posX":-5.0,"posY":137.0,"fSawWidth":0.0},)"
    R"({"iObstacleType":2,"iObstacleCount":0,"iReverse":0,"posX":2.0,"posY":131.0,"fSawWidth":0.0},)"
    R"({"iObstacleType":0,"iObstacleCount":0,"iReverse":0,"posX":-10.0,"posY":126.0,"fSawWidth":6.0},)"
    R"({"iObstacleType":0,"iObstacleCount":0,"iReverse":1,"posX":0.0,"posY":122.0,"fSawWidth":8.0},)"
    R"({"iObstacleType":3,"iObstacleCount":3,"iReverse":0,"posX":6.0,"posY":139.0,"fSawWidth":0.0}],)"
    R"([{"iObstacleType":1,"iObstacleCount":0,"iReverse":0,"posX":4.0,"posY":130.0,"fSawWidth":0.0}],[]])";
inline constexpr const char* kEditorSceneLevels =
    R"([{"wave_no":0,"ltWallHeight":140.0},{"wave_no":1,"ltWallHeight":140.0},{"wave_no":2,"ltWallHeight":140.0}])";
inline constexpr int kBranch = 0, kHand = 1, kSaw = 2, kReversedSaw = 3, kStar = 4;

inline bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class GameEditorTest : public wftest::GameSceneTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(UseStageData(kEditorSceneItems, kEditorSceneLevels));
    editor = EditorSceneHooks();
    ASSERT_NO_FATAL_FAILURE(LoadGameScene());
    world->Run(2);
    ASSERT_TRUE(Events().RunUiAction("BtnPlay", std::nullopt));  // EDIT
    world->Run(70);  // past the launch's second of hidden stars
    ASSERT_TRUE(Tools().maptoolCamera->ActiveSelf());
  }

  eng::EventSystem& Events() const { return eng::EventSystem::Of(*world); }
  DataMgr& Data() const { return *DataMgr::Of(*world); }
  GameManager& Gm() const { return *GameManager::Of(*world); }
  /// The scene holder, which is the editor.
  MaptoolsEditor& Tools() const { return dynamic_cast<MaptoolsEditor&>(*Maptools::Of(*world)); }
  eng::Camera& Camera() const { return *Tools().maptoolCamera->GetComponent<eng::Camera>(); }
  eng::Object* Instance(int k, int s = 0) const {
    return Data().stageObstacles.at(static_cast<std::size_t>(s)).at(static_cast<std::size_t>(k)).Get();
  }
  const Item& Record(int k, int s = 0) const {
    return Data().ltStage.at(static_cast<std::size_t>(s)).at(static_cast<std::size_t>(k));
  }
  eng::Vec2 ScreenOf(eng::Vec3 p) const {
    const eng::Vec3 s = Camera().WorldToScreenPoint(p);
    return {s.x, s.y};
  }
  eng::Vec2 ScreenOf(double x, double y) const { return ScreenOf({static_cast<float>(x), static_cast<float>(y), -1}); }
  void Press(eng::Vec2 at) {
    world->GetInput().QueuePointerMove(at);
    world->GetInput().QueuePointerPress(at);
    world->Step();
  }
  void Move(eng::Vec2 at) {
    world->GetInput().QueuePointerMove(at);
    world->Step();
  }
  void Release(eng::Vec2 at) {
    world->GetInput().QueuePointerMove(at);
    world->GetInput().QueuePointerRelease(at);
    world->Step();
  }
  void Tap(eng::Vec2 at) {
    Press(at);
    Release(at);
  }
  void Key(const char* name, bool down) {
    world->GetInput().QueueKey(name, down);
    world->Step();
  }
  void Ui(const char* handler) { ASSERT_TRUE(Events().RunUiAction(handler, std::nullopt)) << handler; }
  void Text(const char* field, const std::string& value) { ASSERT_TRUE(Events().RunTextEntry(field, value)) << field; }
  /// Gives the field the keyboard focus, as a press on it does.
  eng::InputField* Focus(const eng::Ref<eng::InputField>& ref) {
    eng::InputField* field = ref.Get();
    Events().SetSelected(field);
    return field;
  }
  std::string ItemFile() const { return eng::ReadTextFile(dir.Path() / "data/Resources/ItemData.json").value_or(""); }
  std::string LevelFile() const { return eng::ReadTextFile(dir.Path() / "data/Resources/levelinfo.json").value_or(""); }
  std::string Status() const { return Tools().txtEditorStatus->text; }
};

}  // namespace wftest
