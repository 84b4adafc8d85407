/*
 * Drives a CameraHandler on the editor's camera with queued touch and pointer input, and checks
 * how far it pans, where it stops and how a pinch zooms. Each test calls Begin first, which starts
 * the fixture, chooses touch or mouse and attaches the handler. Input is only queued, so a world
 * step has to separate a press from its move, and the move from the check.
 */
#include <gtest/gtest.h>

#include "editor/CameraHandler.h"
#include "engine/device/Device.h"
#include "engine/render/Camera.h"
#include "tests/editor/EditorFixture.h"

namespace wftest {
namespace {

/// The editor fixture's camera with a CameraHandler; touch or mouse as the test says.
class CameraHandlerTest : public EditorFixture {
 protected:
  void Begin(bool touch) {
    Start();
    eng::Device::Of(*world).SetTouchSupported(touch);
    Tools().maptoolCamera->AddComponent<CameraHandler>()->editor = &Tools();
    camera = Tools().maptoolCamera.Get();
  }
  void Touch(int finger, eng::TouchPhase phase, eng::Vec2 at) { world->GetInput().QueueTouch(finger, phase, at); }
  eng::Object* camera = nullptr;
};

TEST_F(CameraHandlerTest, OneFingerDragByHalfTheScreenMovesTenUnitsTheOtherWay) {
  Begin(true);
  const float x0 = camera->Position().x;
  Touch(0, eng::TouchPhase::Began, {200, 600});
  world->Step();
  // The finger goes 375 pixels to the right, half of a 750 pixel screen, so the camera goes 10 of
  // its 20 units to the left.
  Touch(0, eng::TouchPhase::Moved, {575, 600});
  world->Step();
  EXPECT_NEAR(camera->Position().x, x0 - 10, 1e-4);
}

TEST_F(CameraHandlerTest, PanStopsAtTheBounds) {
  Begin(true);
  for (int i = 0; i < 10; ++i) {  // each drag: right to left and bottom to top, about 20 units
    Touch(i, eng::TouchPhase::Began, {740, 10});
    world->Step();
    Touch(i, eng::TouchPhase::Moved, {0, 1330});
    world->Step();
    Touch(i, eng::TouchPhase::Ended, {0, 1330});
    world->Step();
  }
  // Ten drags of 740 pixels ask for about 197 units in x, far past the limit. The camera must rest
  // exactly on the bound, hence no tolerance.
  EXPECT_EQ(camera->Position().x, 100);
  EXPECT_EQ(camera->Position().y, 0);
}

TEST_F(CameraHandlerTest, PinchWidenedBy20PixelsNarrowsTheViewBy20Degrees) {
  Begin(true);
  eng::Camera* cam = camera->GetComponent<eng::Camera>();
  const float fov = cam->FieldOfView();
  Touch(0, eng::TouchPhase::Began, {300, 600});
  Touch(1, eng::TouchPhase::Began, {400, 600});
  world->Step();
  // The fingers go from 100 to 120 pixels apart, and each pixel takes one degree off the field of
  // view.
  Touch(0, eng::TouchPhase::Moved, {290, 600});
  Touch(1, eng::TouchPhase::Moved, {410, 600});
  world->Step();
  EXPECT_NEAR(cam->FieldOfView(), fov - 20, 1e-4);
}

TEST_F(CameraHandlerTest, MousePanPausesWhileAnObstacleIsPickedButTouchDoesNot) {
  Begin(false);
  Tools().objSelected = Instance(0, 1);
  const eng::Vec3 at = camera->Position();
  // Drive the handler directly with the pointer over the blocking panel, so the editor's own
  // release handling leaves the pick alone.
  world->GetInput().QueuePointerPress(kOverUi);
  world->Step();
  world->GetInput().QueuePointerMove({kOverUi.x + 300, kOverUi.y});
  world->Step();
  EXPECT_EQ(camera->Position(), at);

  Tools().objSelected.Reset();
  // Ends the blocked drag and goes back to the start, so that the same 300 pixel move is repeated
  // with nothing picked.
  world->GetInput().QueuePointerRelease({kOverUi.x + 300, kOverUi.y});
  world->Step();
  world->GetInput().QueuePointerMove(kOverUi);
  world->GetInput().QueuePointerPress(kOverUi);
  world->Step();
  world->GetInput().QueuePointerMove({kOverUi.x + 300, kOverUi.y});
  world->Step();
  EXPECT_NEAR(camera->Position().x, at.x - 8, 1e-3);  // 300 of 750 pixels x 20

  // Touch switched on midway must reach the handler already attached. With an obstacle picked
  // again, 75 of 750 pixels still pan by 2 units.
  eng::Device::Of(*world).SetTouchSupported(true);
  Tools().objSelected = Instance(0, 1);
  const float x1 = camera->Position().x;
  Touch(3, eng::TouchPhase::Began, {0, 600});
  world->Step();
  Touch(3, eng::TouchPhase::Moved, {75, 600});
  world->Step();
  EXPECT_NEAR(camera->Position().x, x1 - 2, 1e-3);
}

}  // namespace
}  // namespace wftest
