#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/scene/World.h"
#include "game/CameraFollow.h"
#include "game/Maptools.h"
#include "game/ObjRotate.h"
#include "game/Obstacle.h"
#include "game/ObstacleBuild.h"
#include "game/RepeatMove.h"

namespace {

/// A scene holder with a play camera, and a saw with its guide box as stage building sets it up.
struct ObstacleFixture : ::testing::Test {
  eng::World world;
  Maptools* tools = nullptr;
  eng::Object* camera = nullptr;

  void SetUp() override {
    eng::Object* holder = world.CreateObject("Maptools");
    tools = holder->AddComponent<Maptools>();
    camera = world.CreateObject("PlayCamera");
    tools->playCamera = camera;
  }

  // The guide is a child of the saw, centred half a width to its right, so it marks the middle of
  // the travel from posX to posX + width. For posX -2.5 and width 20 that is 7.5. Reversing moves
  // the saw to the far end and must flip the guide's local offset to keep this centre.
  RepeatMove* MakeSaw(float posX, float width, bool reverse) {
    world.BeginBatch();
    eng::Object* saw = world.CreateObject("saw");
    saw->SetPosition({posX, 100, -1});
    auto* obstacle = saw->AddComponent<Obstacle>();
    eng::Object* guide = world.CreateObject("guide", saw);
    guide->SetLocalScale({width, 1, 1});
    guide->SetLocalPosition({width * 0.5f, 0, 0});
    obstacle->guideBox = guide;
    auto* move = saw->AddComponent<RepeatMove>();
    move->fdist = width;
    move->firstX = posX;
    world.EndBatch();
    if (reverse) {
      move->bReverse = true;
      move->SetSawReverse();
    }
    return move;
  }
};

TEST_F(ObstacleFixture, SawsPingPongInOppositePhaseWhenReversed) {
  RepeatMove* normal = MakeSaw(-2.5f, 20, false);
  RepeatMove* reversed = MakeSaw(-2.5f, 20, true);
  eng::Object* guide = reversed->GetComponent<Obstacle>()->guideBox.Get();
  EXPECT_FLOAT_EQ(reversed->GetObject().Position().x, 17.5f);
  EXPECT_FLOAT_EQ(guide->LocalPosition().x, -10.0f);
  EXPECT_FLOAT_EQ(guide->Position().x, 7.5f);  // the guide stays where it was in the world
  world.Run(60);  // 1 s at 10 units a second
  const float a = normal->GetObject().Position().x;
  const float b = reversed->GetObject().Position().x;
  EXPECT_NEAR(a, -2.5f + 10, 1e-3);
  EXPECT_NEAR(b, -2.5f + 10, 1e-3);
  // After one second both saws are at the midpoint, which cannot tell the phases apart. Half a
  // second later they stand at 12.5 and 2.5, offsets of 15 and 5 that add up to the width of 20.
  world.Run(30);
  EXPECT_NEAR(normal->GetObject().Position().x - (-2.5f), 20 - (reversed->GetObject().Position().x - (-2.5f)), 1e-3);
}

TEST_F(ObstacleFixture, SawsStandStillWhileThePlayCameraIsOff) {
  RepeatMove* saw = MakeSaw(0, 10, false);
  world.Run(10);
  const float x = saw->GetObject().Position().x;
  const float t = saw->fTime;
  camera->SetActive(false);
  world.Run(30);
  EXPECT_EQ(saw->GetObject().Position().x, x);
  EXPECT_EQ(saw->fTime, t);
  camera->SetActive(true);
  world.Step();
  EXPECT_NEAR(saw->fTime, t + 1.0f / 60, 1e-6);  // resumes from the phase where it stopped
}

TEST_F(ObstacleFixture, DummyStarsHangEveryThreeUnitsAndFollowTheObstacle) {
  eng::Object* starObj = world.CreateObject("star");
  auto* star = starObj->AddComponent<Obstacle>();
  // The dummies start at the origin, so a y of 0 shows they are not placed yet. Number i hangs 3 *
  // (i + 1) below the star: 50 - 9 = 41 for the third, later 80 - 3 = 77 for the first.
  for (int i = 0; i < 3; ++i) star->dummyStars.emplace_back(world.CreateObject("dummy"));
  starObj->SetPosition({2, 50, -1});
  world.Run(59);
  EXPECT_EQ(star->dummyStars[0]->Position().y, 0);  // not laid out before the first second
  world.Step();
  EXPECT_FLOAT_EQ(star->dummyStars[2]->Position().y, 41);
  starObj->SetPosition({-3, 80, -1});
  world.Run(60);
  EXPECT_FLOAT_EQ(star->dummyStars[0]->Position().x, -3);
  EXPECT_FLOAT_EQ(star->dummyStars[0]->Position().y, 77);
  starObj->SetActive(false);  // disabling cancels the timer
  EXPECT_FALSE(star->IsInvoking("SetDummyStars"));
}

TEST_F(ObstacleFixture, CameraFollowStaysPutUntilMovableThenSettlesWithoutJumping) {
  eng::Object* ball = world.CreateObject("player");
  ball->SetPosition({0, 100, 0});
  auto* follow = camera->AddComponent<CameraFollow>();
  follow->ball = ball;
  follow->behindPosition = {7, 20, -30};
  camera->SetPosition({4.8f, 144, -20});
  camera->SetEulerAngles({30, 0, 0});
  world.Run(30);
  EXPECT_EQ(camera->Position().y, 144);
  follow->bMovable = true;
  world.Run(600);
  // The goal height is the ball's 100 plus the offset's 20, reached from 144 within ten seconds.
  EXPECT_NEAR(camera->Position().y, 120, 1e-2);
  EXPECT_NEAR(camera->EulerAngles().x, 30, 1e-3);  // rotation untouched
  const eng::Vec3 before = camera->Position();
  follow->behindPosition = {7, 45, -40};
  // The new offset moves the goal about 27 units away, so a step under 1 shows the camera eases
  // towards it.
  world.Step();
  EXPECT_LT(eng::Distance(camera->Position(), before), 1.0f);
}

TEST_F(ObstacleFixture, ObjRotateSpinsAboutItsOwnX) {
  world.SetDrawn(true);
  eng::Object* o = world.CreateObject("spinner");
  o->AddComponent<ObjRotate>();
  world.Run(30);  // 0.5 s at 100 degrees a second
  EXPECT_NEAR(o->LocalEulerAngles().x, 50, 1e-2);
}

// Headless the turns wait until the pose is asked for (a break, a drawn frame) and then come
// out bit for bit as a drawn world's, a change of frame time and a pause switched off included.
TEST_F(ObstacleFixture, ObjRotateHeadlessCatchesUpBitForBit) {
  eng::World drawn;
  drawn.SetDrawn(true);
  eng::Object* reference = drawn.CreateObject("spinner");
  eng::Object* o = world.CreateObject("spinner");
  ObjRotate* spin = o->AddComponent<ObjRotate>();
  reference->AddComponent<ObjRotate>();
  const auto same = [&] {
    const eng::Quat a = o->LocalRotation(), b = reference->LocalRotation();
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
  };
  world.Run(20);
  drawn.Run(20);
  EXPECT_EQ(o->LocalRotation().w, 1.0f);  // nothing turned yet
  spin->CatchUp();
  EXPECT_TRUE(same());
  const auto step = [](eng::World& w, float dt) { w.Step(dt); };
  for (float dt : {0.02f, 0.02f, 0.05f, 0.05f, 0.016f}) {
    step(world, dt);
    step(drawn, dt);
  }
  o->SetActive(false);
  reference->SetActive(false);
  world.Run(5);
  drawn.Run(5);
  o->SetActive(true);
  reference->SetActive(true);
  world.Run(7);
  drawn.Run(7);
  world.SetDrawn(true);  // a drawn frame applies what was held back before it turns
  world.Run(1);
  drawn.Run(1);
  EXPECT_TRUE(same());
}

// What stage building always wires stops the run when it is missing, instead of leaving a saw
// or the camera silently still.
using ObstacleDeathTest = ObstacleFixture;

TEST_F(ObstacleDeathTest, WhatStageBuildingWiresIsAWiringFaultWhenMissing) {
  struct Case {
    const char* missing;
    std::function<void(ObstacleDeathTest&)> act;
  };
  const Case cases[] = {
      {"the saw's guideBox",
       [](ObstacleDeathTest& t) {
         eng::Object* saw = t.world.CreateObject("saw");
         saw->AddComponent<Obstacle>();
         saw->AddComponent<RepeatMove>()->SetSawReverse();
       }},
      {"the saw's RepeatMove",
       [](ObstacleDeathTest& t) {
         eng::Object* saw = t.world.CreateObject("saw");
         auto* obstacle = saw->AddComponent<Obstacle>();
         obstacle->guideBox = t.world.CreateObject("guide", saw);
         obstacle_build::SetSawWidth(*obstacle, 4);
       }},
      {"the camera's ball",
       [](ObstacleDeathTest& t) {
         t.camera->AddComponent<CameraFollow>()->bMovable = true;
         t.world.Step();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.missing);
    EXPECT_DEATH(c.act(*this), std::string("wiring fault: ") + c.missing + " is missing");
  }
}

}  // namespace
