/*
 * Checks what happens to a star that the player takes in the full game scene, with and without
 * power mode. The tests make a star from the obstacle template and call the player's trigger
 * handler directly, so no fall or collision is needed. They then step the world and follow the
 * shatter object and its flecks by name until they are gone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "breaking/BreakMe.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/scene/World.h"
#include "game/GameEnums.h"
#include "game/GameManager.h"
#include "game/Maptools.h"
#include "game/Obstacle.h"
#include "game/Player.h"
#include "tests/stagescene/GameSceneTest.h"

namespace {

/// The game scene built headless over a private copy of the shipped data.
struct StarShatterFixture : wftest::GameSceneTest {
  void SetUp() override {
    UseShippedData();
    ASSERT_NO_FATAL_FAILURE(LoadGameScene());
    world->Step();
  }

  /// A plain star on the wall, made from the star obstacle's template.
  eng::Collider* AStar() const {
    eng::Object* star = world->Instantiate(Maptools::Of(*world)->obstacles[OBSTACLETYPE::STAR], {0, 100, -1}, {});
    return star->GetComponent<eng::Collider>();
  }
  // Counts active renderers by name prefix, so flecks that have been removed drop out.
  int Flecks() const {
    int n = 0;
    for (eng::MeshRenderer* r : world->FindAllActive<eng::MeshRenderer>()) {
      if (r->GetObject().Name().starts_with("Fleck ")) ++n;
    }
    return n;
  }
  // Steps whole frames until the time is reached, so it may overrun by part of a frame.
  void Run(float seconds) {
    for (float t = 0; t < seconds; t += world->Settings().fixedFrameTime) world->Step();
  }
};

TEST_F(StarShatterFixture, AStarTakenInPowerModeShattersIntoFlecksThatLastTheirLifetime) {
  eng::Collider* star = AStar();
  ASSERT_NE(star, nullptr);
  GameManager::Of(*world)->bPowerMax = true;
  // A copy of the generator, taken before the handler runs, to compare with later.
  const eng::Random before = world->Rng();
  GameManager::Of(*world)->player->GetComponent<Player>()->OnTriggerEnter(*star);

  eng::Object* shatter = world->Find("StarShatter");
  ASSERT_NE(shatter, nullptr);
  const eng::Mesh& mesh = *shatter->GetComponent<eng::MeshRenderer>()->SharedMesh();
  int triangles = 0;
  // Three indices make a triangle, and one fleck is expected for each triangle over the submeshes.
  for (int s = 0; s < mesh.SubMeshCount(); ++s) triangles += static_cast<int>(mesh.GetTriangles(s).size() / 3);
  ASSERT_GT(triangles, 0);

  Run(0.1f);  // its first frame, and the frame the break waits for
  EXPECT_EQ(Flecks(), triangles);
  EXPECT_TRUE(log.Contains(eng::LogLevel::Info, BreakMe::kBreakedLine));
  eng::Object* burst = world->Find("effStarBurst");
  ASSERT_NE(burst, nullptr);
  EXPECT_NE(burst->GetComponent<eng::ParticleEmitter>(), nullptr);
  // The flecks' push leaves the play's random sequence where it was.
  eng::Random after = world->Rng();
  // Both draws come from copies, so the comparison does not advance the world's own generator.
  eng::Random expected = before;
  EXPECT_EQ(after.Value(), expected.Value());

  // About 4.6 seconds have now passed, short of the five; the next second goes beyond them, and
  // the shatter object is gone by about 6.1.
  Run(4.5f);
  EXPECT_EQ(Flecks(), triangles);  // five seconds each
  Run(1.0f);
  EXPECT_EQ(Flecks(), 0);
  Run(0.5f);
  EXPECT_EQ(world->Find("StarShatter"), nullptr);
}

// The counterpart without bPowerMax: the same handler call must leave neither a shatter object nor
// flecks.
TEST_F(StarShatterFixture, AStarTakenOutsidePowerModeIsOnlyCollected) {
  eng::Collider* star = AStar();
  ASSERT_NE(star, nullptr);
  GameManager::Of(*world)->player->GetComponent<Player>()->OnTriggerEnter(*star);
  Run(0.1f);
  EXPECT_EQ(world->Find("StarShatter"), nullptr);
  EXPECT_EQ(Flecks(), 0);
}

}  // namespace
