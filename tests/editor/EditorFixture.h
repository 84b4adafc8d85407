#pragma once
/// A small scene for editor tests: DataMgr over stage files written by the test, the scene
/// holder and editor with simple obstacle templates and its panel fields, GameManager with its
/// characters, an editor camera looking at the wall face, the drag surface, and one blocking
/// user-interface panel in the top-left corner. Started in the editor view.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/MaptoolsEditor.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "game/DataMgr.h"
#include "game/GameManager.h"
#include "game/Maptools.h"
#include "tests/common/TempDir.h"

namespace eng {
class Camera;
class InputField;
}  // namespace eng

namespace wftest {

/// Three stages by default: stage 0 a saw, a branch and a hand; stage 1 two stars only; stage 2 empty.
inline constexpr const char* kEditorItemData =
    R"([[{"iObstacleType":0,"iObstacleCount":0,"iReverse":0,"posX":-10.0,"posY":100.0,"fSawWidth":10.0},)"
    R"({"iObstacleType":1,"iObstacleCount":0,"iReverse":0,"posX":8.0,"posY":95.0,"fSawWidth":0.0},)"
    R"({"iObstacleType":2,"iObstacleCount":0,"iReverse":0,"posX":0.0,"posY":90.0,"fSawWidth":0.0}],)"
    R"([{"iObstacleType":3,"iObstacleCount":2,"iReverse":0,"posX":0.0,"posY":100.0,"fSawWidth":0.0},)"
    R"({"iObstacleType":3,"iObstacleCount":2,"iReverse":0,"posX":5.0,"posY":100.0,"fSawWidth":0.0}],[]])";
inline constexpr const char* kEditorLevelInfo =
    R"([{"wave_no":0,"ltWallHeight":100.0},{"wave_no":1,"ltWallHeight":120.0},{"wave_no":2,"ltWallHeight":140.0}])";

class EditorFixture : public ::testing::Test {
 protected:
  void TearDown() override;

  /// Writes the stage files, builds the scene, runs its first frame and opens the editor view.
  void Start(const std::string& itemData = kEditorItemData, const std::string& levelInfo = kEditorLevelInfo,
             int dummyStarPool = 12);

  DataMgr& Data() const { return *DataMgr::Of(*world); }
  GameManager& Gm() const { return *GameManager::Of(*world); }
  /// The scene holder, which is the editor.
  MaptoolsEditor& Tools() const { return dynamic_cast<MaptoolsEditor&>(*Maptools::Of(*world)); }
  eng::Camera& EditCamera() const;
  /// Instance k of stage s.
  eng::Object* Instance(int s, int k) const;
  /// Where the editor camera shows a world point, in screen pixels.
  eng::Vec2 ScreenOf(eng::Vec3 world) const;
  /// Pointer events, each followed by one frame.
  void Press(eng::Vec2 screen);
  void Move(eng::Vec2 screen);
  void Release(eng::Vec2 screen);
  /// Press on `from`, drag to `to` and release there.
  void Drag(eng::Vec2 from, eng::Vec2 to);
  /// Sets an editor input field's text.
  void Type(eng::Ref<eng::InputField>& field, const std::string& text);
  /// The stage files as written now.
  std::string ItemFile() const;
  std::string LevelFile() const;
  /// A point on screen over the blocking panel.
  static constexpr eng::Vec2 kOverUi{40, 1300};

  TempDir dir;
  eng::LogCapture log;
  std::unique_ptr<eng::World> world;
};

}  // namespace wftest
