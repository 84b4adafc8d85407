// What the editor needs wired stops the run, naming it, instead of being skipped in silence.

#include <gtest/gtest.h>

#include <functional>

#include "editor/CameraHandler.h"
#include "engine/device/Device.h"
#include "tests/editor/EditorFixture.h"

namespace wftest {
namespace {

using EditorWiringDeathTest = EditorFixture;

// GoogleTest runs suites whose names end in DeathTest before the others, so the suffix must stay.
TEST_F(EditorWiringDeathTest, AMissingSceneObjectIsAWiringFaultNamingIt) {
  // The child process runs the binary again and replays this test up to its own EXPECT_DEATH, so
  // Start() happens there too.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const struct {
    const char* what;
    std::function<void()> act;
    // A regular expression searched for in the child's stderr, hence the escaped parentheses.
    const char* message;
  } cases[] = {
      {"wall", [this] {
         Tools().objWall = nullptr;
         Tools().BtnResetData();
       },
       "wiring fault: the wall \\(Maptools::objWall\\) is missing \\(.*EditorStageView.cpp:[0-9]+\\)"},
      {"giant", [this] {
         Gm().monster = nullptr;
         Tools().BtnStageRight();
         Tools().BtnStageLeft();
       },
       "wiring fault: the giant \\(GameManager::monster\\) is missing"},
      {"editor camera", [this] {
         Tools().maptoolCamera = nullptr;
         world->Step();
       },
       "wiring fault: the editor camera \\(Maptools::maptoolCamera\\) is missing"},
      {"camera handler's editor", [this] {
         eng::Device::Of(*world).SetTouchSupported(false);
         // The handler is added with no editor given to it, and the next step must report that.
         Tools().maptoolCamera->AddComponent<CameraHandler>();
         world->Step();
       },
       "wiring fault: the editor of the editor camera's CameraHandler is missing"},
  };
  // One Start() serves all cases: act() runs only in the child, so a reference cleared by one case
  // is still set here for the next.
  Start();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_DEATH(c.act(), c.message);
  }
}

}  // namespace
}  // namespace wftest
