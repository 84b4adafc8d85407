// A recorded editing session that uses the keyboard's shortcuts (Ctrl held while a letter goes
// down, Shift held for a pick) replays headless to the same stage files, byte for byte.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "editor/EditorScene.h"
#include "editor/MaptoolsEditor.h"
#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/InputScript.h"
#include "engine/scene/World.h"
#include "engine/ui/EventSystem.h"
#include "game/DataMgr.h"
#include "game/GameScene.h"
#include "game/Maptools.h"
#include "tests/common/TempDir.h"
#include "tests/stagescene/StageScene.h"

namespace {

using eng::InputEvent;

struct Files {
  std::string items, levels;
  bool operator==(const Files&) const = default;
};

Files Read(const std::filesystem::path& data) {
  return {eng::ReadTextFile(data / "Resources/ItemData.json").value_or("?"),
          eng::ReadTextFile(data / "Resources/levelinfo.json").value_or("?")};
}

/// Runs the game scene over a fresh copy of the shipped data in `folder` for `frames` frames,
/// feeding each frame through `feed`, and returns the stage files it leaves.
Files RunSession(const std::filesystem::path& folder, int frames,
                 const std::function<void(int, eng::Input&)>& feed, const std::function<void(int, eng::World&)>& after) {
  std::filesystem::create_directories(folder);
  wftest::CopyShippedData(folder / "data");
  {
    eng::World world;
    eng::Resources::Of(world).SetDataDir(folder / "data");
    eng::EventSystem::Of(world);
    RegisterGameScenes(world, EditorSceneHooks());
    EXPECT_TRUE(world.LoadSceneNow(kGameSceneName));
    const std::int64_t first = world.FrameCount() + 1;
    world.SetInputFeeder([&](std::int64_t frame, eng::Input& input) { feed(static_cast<int>(frame - first), input); });
    for (int f = 0; f < frames; ++f) {
      world.Step();
      if (after) after(f, world);
    }
    world.SetInputFeeder(nullptr);
  }
  return Read(folder / "data");
}

InputEvent Down(const char* key) { return InputEvent::Key(key, true); }
InputEvent Up(const char* key) { return InputEvent::Key(key, false); }

TEST(EditorSession, ARecordedSessionWithShortcutsReplaysToTheSameStageFiles) {
  wftest::TempDir dir;
  eng::LogCapture log;
  // The live session: what a window's pump queues, frame by frame. The branch made by NEW is
  // picked; Ctrl+D twice, Ctrl+Z once, Ctrl+Shift+Z to redo; a drag; Ctrl+C, the next stage,
  // Ctrl+V; Shift+tap and Delete; Page Down and Home on the way.
  const eng::Vec2 middle{375, 614};
  std::map<int, std::vector<InputEvent>> live = {
      {1, {InputEvent::Ui("BtnPlay")}},
      {3, {InputEvent::Ui("BtnCreateObstacle", "1")}},
      {5, {Down("LeftCtrl")}},
      {6, {Down("D")}},
      {7, {Up("D")}},
      {8, {Down("D")}},
      {9, {Up("D")}},
      {10, {Down("Z")}},
      {12, {Up("Z")}},
      {13, {Down("LeftShift")}},
      {14, {Down("Z")}},
      {15, {Up("Z"), Up("LeftShift")}},
      {16, {Up("LeftCtrl")}},
      {18, {InputEvent::Move(middle), InputEvent::Press(middle)}},
      {19, {InputEvent::Move({375, 590})}},
      {20, {InputEvent::Move({360, 560})}},
      {21, {InputEvent::Release({360, 560})}},
      {23, {Down("RightCtrl")}},
      {24, {Down("C")}},
      {25, {Up("C"), Up("RightCtrl")}},
      {26, {InputEvent::Ui("BtnStageRight")}},
      {28, {Down("LeftCtrl"), Down("V")}},
      {29, {Up("V"), Up("LeftCtrl")}},
      {31, {Down("PageDown")}},
      {32, {Up("PageDown")}},
      {33, {Down("Home")}},
      {34, {Up("Home")}},
      {35, {InputEvent::Ui("BtnStageLeft")}},
      {37, {InputEvent::Ui("BtnCreateObstacle", "0")}},
      {39, {Down("LeftShift")}},
      {40, {InputEvent::Move(middle), InputEvent::Press(middle)}},
      {41, {InputEvent::Release(middle)}},
      {42, {Up("LeftShift")}},
      {43, {Down("Delete")}},
      {44, {Up("Delete")}},
  };
  constexpr int kFrames = 48;
  eng::InputRecorder recorder;
  recorder.Begin(5);
  std::vector<std::size_t> liveUndo;
  const Files before = Read(WALLFALL_SOURCE_DIR "/data");
  const Files recorded = RunSession(
      dir.Path() / "live", kFrames,
      [&](int frame, eng::Input& input) {
        if (auto it = live.find(frame); it != live.end()) {
          for (const InputEvent& e : it->second) input.Queue(e);
        }
      },
      [&](int frame, eng::World& world) {
        recorder.RecordFrame(frame, world.Settings().fixedFrameTime, world.GetInput().FrameEvents());
        liveUndo.push_back(dynamic_cast<MaptoolsEditor*>(Maptools::Of(world))->UndoCount());
      });
  recorder.End(kFrames - 1);
  EXPECT_FALSE(log.Contains(eng::LogLevel::Error, "")) << "an error was logged";
  // The shortcuts acted: two duplicates, one taken back and made again.
  EXPECT_EQ(liveUndo[5], 1u);
  EXPECT_EQ(liveUndo[9], 3u);
  EXPECT_EQ(liveUndo[11], 2u);
  EXPECT_EQ(liveUndo[15], 3u);
  EXPECT_NE(recorded, before);
  EXPECT_NE(recorder.Text().find("5 keydown LeftCtrl"), std::string::npos) << recorder.Text();
  EXPECT_NE(recorder.Text().find("16 keyup LeftCtrl"), std::string::npos) << recorder.Text();

  std::string error;
  const std::optional<eng::InputScript> script = eng::InputScript::Parse(recorder.Text(), &error);
  ASSERT_TRUE(script) << error;
  const Files replayed = RunSession(
      dir.Path() / "replay", kFrames, [&](int frame, eng::Input& input) { script->Feed(frame, input); }, nullptr);
  EXPECT_EQ(replayed.items, recorded.items);
  EXPECT_EQ(replayed.levels, recorded.levels);
}

}  // namespace
