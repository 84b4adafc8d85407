/*
 * Checks a particle emitter by stepping a world and reading back its particle count, its state and
 * single particles. The fixture creates an effect object inside a batch, and the tests then
 * alternate short runs of the world with calls such as Play, Emit, Stop and Clear. World steps are
 * what age and emit particles, so expected counts follow from frames divided by 60. Motion needs a
 * drawn world as well, which is why the test of gravity turns drawing on and the headless test
 * compares a drawn world with one that is not.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "engine/render/ParticleEmitter.h"
#include "engine/scene/World.h"

namespace {

using eng::ParticleEmitter;

/// A headless world at 60 frames a second with one effect object.
class ParticleEmitterTest : public ::testing::Test {
 protected:
  // The fields are written before EndBatch, so an emitter that plays on awake starts with them:
  // the first test finds its burst of 12 without a single step.
  ParticleEmitter* MakeEmitter(bool playOnAwake = true, int burst = 12, float lifetime = 0.5f) {
    world.BeginBatch();
    effect = world.CreateObject("Effect");
    ParticleEmitter* e = effect->AddComponent<ParticleEmitter>();
    e->bPlayOnAwake = playOnAwake;
    e->iBurstCount = burst;
    e->fStartLifetime = lifetime;
    world.EndBatch();
    return e;
  }

  eng::World world;
  // Points to the object of the latest MakeEmitter call; a further call leaves the earlier object
  // in the world.
  eng::Object* effect = nullptr;
};

TEST_F(ParticleEmitterTest, PlaysItsBurstWhenEnabledAndExpiresAfterItsLifetime) {
  ParticleEmitter* e = MakeEmitter(true, 12, 0.5f);
  EXPECT_TRUE(e->IsPlaying());
  EXPECT_EQ(e->ParticleCount(), 12);
  world.Run(10);  // 1/6 s
  EXPECT_EQ(e->ParticleCount(), 12);
  world.Run(30);  // past 0.5 s: every particle has died
  EXPECT_EQ(e->ParticleCount(), 0);
  // 40 frames make 0.67 s, so nothing is alive but the cycle still runs: playing is about the
  // cycle, not about live particles.
  EXPECT_TRUE(e->IsPlaying());
  world.Run(25);  // past the one-second cycle: a one-shot emitter stops by itself
  EXPECT_FALSE(e->IsPlaying());
  EXPECT_FALSE(e->IsAlive());
  EXPECT_EQ(e->ParticleCount(), 0);
}

TEST_F(ParticleEmitterTest, ReactivatingItsObjectRestartsTheBurst) {
  ParticleEmitter* e = MakeEmitter(true, 8, 2.0f);
  // Three frames are 0.05 s of a two-second life, so the empty list below comes from switching off
  // and not from age.
  world.Run(3);
  effect->SetActive(false);
  EXPECT_EQ(e->ParticleCount(), 0);
  EXPECT_FALSE(e->IsPlaying());
  effect->SetActive(true);
  EXPECT_EQ(e->ParticleCount(), 8);
  for (const eng::Particle& p : e->Particles()) EXPECT_EQ(p.fAge, 0.0f);
}

TEST_F(ParticleEmitterTest, WithoutPlayOnAwakeItWaitsForPlayAndEmitObeysTheCap) {
  ParticleEmitter* e = MakeEmitter(false, 5, 1.0f);
  EXPECT_EQ(e->ParticleCount(), 0);
  e->Play();
  EXPECT_EQ(e->ParticleCount(), 5);
  e->Play();  // already playing: no second burst
  EXPECT_EQ(e->ParticleCount(), 5);
  e->iMaxParticles = 7;
  // Five are alive and the cap is 7, so only two of the ten asked for are added.
  e->Emit(10);
  EXPECT_EQ(e->ParticleCount(), 7);
  e->Stop();
  world.Run(2);
  EXPECT_EQ(e->ParticleCount(), 7);  // stopping lets live particles finish
  e->Clear();
  EXPECT_EQ(e->ParticleCount(), 0);
}

TEST_F(ParticleEmitterTest, LoopingEmitterBurstsEveryCycleAndRateAddsUp) {
  ParticleEmitter* e = MakeEmitter(false, 4, 10.0f);
  e->bLoop = true;
  e->fDuration = 0.5f;
  e->fRateOverTime = 30;
  e->Play();
  world.Run(66);  // 1.1 s: bursts at 0, 0.5 and 1.0 s, and 30 a second between
  // With a life of 10 s nothing expires, so the count is all that was emitted: 12 from bursts and
  // 1.1 x 30 = 33 from the rate. The tolerance accepts 44 to 46.
  EXPECT_NEAR(e->ParticleCount(), 3 * 4 + 33, 1.5);
  EXPECT_TRUE(e->IsPlaying());
}

TEST_F(ParticleEmitterTest, GravityColourAndSizeFollowTheSettings) {
  world.SetDrawn(true);  // particles move only where something draws them
  ParticleEmitter* e = MakeEmitter(false, 1, 1.0f);
  // No speed and no randomness leave gravity as the only motion, which is why x must still be 3 at
  // the end.
  e->fStartSpeed = 0;
  e->fRandomness = 0;
  e->fGravityModifier = 1;
  e->startColor = {1, 0, 0, 1};
  e->endColor = {0, 0, 1, 0};
  e->fStartSize = 2;
  e->fEndSizeFactor = 0;
  effect->SetPosition({3, 10, 0});
  e->Play();
  world.Run(30);  // half a second
  ASSERT_EQ(e->ParticleCount(), 1);
  const eng::Particle& p = e->Particles().front();
  EXPECT_NEAR(p.velocity.y, -9.81f * 0.5f, 0.01f);
  // Free fall for half a second covers about 1.23 units, so y ends near 8.8.
  EXPECT_LT(p.position.y, 10 - 1.0f);
  EXPECT_NEAR(p.position.x, 3, 1e-4f);
  // The particle is halfway through its one-second life: red and alpha have come down from 1 to
  // 0.5, blue has risen from 0 to 0.5, and the size is halfway from 2 to 0.
  const eng::Color c = e->ColorOf(p);
  EXPECT_NEAR(c.r, 0.5f, 0.01f);
  EXPECT_NEAR(c.b, 0.5f, 0.01f);
  EXPECT_NEAR(c.a, 0.5f, 0.01f);
  EXPECT_NEAR(e->SizeOf(p), 1.0f, 0.02f);
}

// Nothing draws a headless world: its particles stay where they were emitted, but they age and
// expire frame for frame as in a drawn world, since the game reads counts and IsAlive.
TEST(ParticleEmitterHeadless, AWorldNothingDrawsAgesItsParticlesWithoutMovingThem) {
  const auto make = [](eng::World& w) {
    w.BeginBatch();
    ParticleEmitter* e = w.CreateObject("Effect")->AddComponent<ParticleEmitter>();
    e->bLoop = true;
    e->fDuration = 0.3f;
    e->fRateOverTime = 40;
    e->fStartSpeed = 3;
    e->fRandomness = 0;  // the two emitters' generators are seeded apart
    w.EndBatch();
    return e;
  };
  eng::World drawnWorld;
  drawnWorld.SetDrawn(true);
  eng::World headlessWorld;
  ParticleEmitter* drawn = make(drawnWorld);
  ParticleEmitter* headless = make(headlessWorld);
  for (int frame = 0; frame < 120; ++frame) {
    SCOPED_TRACE(frame);
    // Compared before stepping, so the state straight after the batch counts too. 120 frames are 2
    // s, more than six cycles of 0.3 s.
    ASSERT_EQ(headless->ParticleCount(), drawn->ParticleCount());
    ASSERT_EQ(headless->IsAlive(), drawn->IsAlive());
    headlessWorld.Run(1);
    drawnWorld.Run(1);
  }
  ASSERT_GT(headless->ParticleCount(), 0);
  for (const eng::Particle& p : headless->Particles()) EXPECT_EQ(p.position, eng::Vec3{});
  EXPECT_NE(drawn->Particles().front().position, eng::Vec3{});  // the oldest has moved
}

TEST_F(ParticleEmitterTest, EffectsLeaveTheGameRandomSequenceAlone) {
  eng::World reference;
  const std::uint32_t expected = reference.Rng().NextU32();
  MakeEmitter(true, 50, 1.0f);
  world.Run(5);
  // Both worlds start with the same sequence, so one number drawn from it for the 50 particles
  // would make this differ.
  EXPECT_EQ(world.Rng().NextU32(), expected);
}

TEST_F(ParticleEmitterTest, LocalSpaceParticlesFollowTheirObject) {
  ParticleEmitter* e = MakeEmitter(false, 1, 5.0f);
  e->bWorldSpace = false;
  e->fStartSpeed = 0;
  e->Play();
  // Moved after the particle was emitted and without a step: WorldPosition has to apply the
  // object's place at the time it is asked.
  effect->SetPosition({0, 20, 0});
  EXPECT_NEAR(e->WorldPosition(e->Particles().front()).y, 20, 1e-4f);
}

TEST_F(ParticleEmitterTest, PlayMakesRoomForThePeakSoThatPlayNeverGrowsTheList) {
  struct Case {
    const char* name;
    bool loop;
    float duration, rate, lifetime;
    int burst, max;
  };
  // The last row would pass its cap easily: a rate of 100 over 3 s alone asks for 300 particles,
  // against 64.
  const Case cases[] = {
      {"one burst", false, 1.0f, 0, 0.5f, 12, 500},
      {"bursts outliving their cycle", true, 0.25f, 0, 1.0f, 9, 500},
      {"a rate alone", true, 1.0f, 45, 0.8f, 0, 500},
      {"bursts and a rate", true, 0.5f, 30, 1.3f, 4, 500},
      {"held at the cap", true, 0.1f, 100, 3.0f, 20, 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ParticleEmitter* e = MakeEmitter(false, c.burst, c.lifetime);
    e->bLoop = c.loop;
    e->fDuration = c.duration;
    e->fRateOverTime = c.rate;
    e->iMaxParticles = c.max;
    e->Play();
    // Read after Play, which makes the room. A list that grew later would move to another address,
    // and the comparison in each frame would catch it.
    const eng::Particle* storage = e->Particles().data();
    int peak = 0;
    // Five seconds outlast the longest life in the table, 3 s, so each case has time to reach its
    // peak.
    for (int frame = 0; frame < 300; ++frame) {
      world.Run(1);
      peak = std::max(peak, e->ParticleCount());
      ASSERT_EQ(e->Particles().data(), storage) << "frame " << frame;
    }
    EXPECT_LE(peak, e->PeakParticles());
    EXPECT_LE(e->PeakParticles(), c.max);
    e->Stop();
    e->Clear();
  }
}

}  // namespace
