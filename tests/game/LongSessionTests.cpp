// What keeps a long session flat: broken fragments with a lifetime and a budget, the stage's
// debris cleared at the next set-up, and hit effects reused instead of piling up.
#include <gtest/gtest.h>

#include "engine/render/ParticleEmitter.h"
#include "game/DebrisKeeper.h"
#include "tests/game/StageFixture.h"

namespace {

// Three empty stages to match the three walls below; differing counts would be reported as a stage
// load error.
const std::string kItems = R"([[],[],[]])";
const std::string kWalls = R"([{"wave_no":0,"ltWallHeight":280.0},{"wave_no":1,"ltWallHeight":300.0},{"wave_no":2,"ltWallHeight":320.0}])";

struct LongSession : wftest::StageFixture {
  void SetUp() override { Start(kItems, kWalls); }
  // Returns a Ref because it turns false once the object is destroyed, which is what the tests
  // look at.
  eng::Ref<eng::Object> Fragment() {
    eng::Object* o = world->CreateObject("Fragment");
    o->SetTag("TRASH");
    return o;
  }
  eng::Object* HitEffect() {
    eng::Object* o = world->CreateObject("effRoundHitRed");
    auto* e = o->AddComponent<eng::ParticleEmitter>();
    e->fStartLifetime = 0.5f;
    // Starts hidden; ShowHitEffect is expected to switch it on.
    o->SetActive(false);
    return o;
  }
};

TEST_F(LongSession, OverTheBudgetTheOldestFragmentGoesFirst) {
  DebrisKeeper keeper;
  keeper.iBudget = 2;
  auto a = Fragment(), b = Fragment(), c = Fragment();
  keeper.Add(*world, *a, 0);
  keeper.Add(*world, *b, 0.1);
  // The third fragment exceeds the budget of 2, so a, the earliest, has to go. The step carries
  // out the destruction.
  keeper.Add(*world, *c, 0.2);
  world->Step();
  EXPECT_FALSE(a);
  EXPECT_TRUE(b);
  EXPECT_TRUE(c);
  EXPECT_EQ(keeper.Count(), 2u);
  world->Destroy(b.Get());  // gone by other means (the character touched it): no longer counted
  world->Step();
  auto d = Fragment();
  // Now c and d fill the budget exactly. If the destroyed b still counted, c would be pushed out.
  keeper.Add(*world, *d, 0.3);
  world->Step();
  EXPECT_TRUE(c);
  EXPECT_TRUE(d);
}

TEST_F(LongSession, FragmentsLiveTheirLifetimeAndTheNextSetUpClearsTheRest) {
  DebrisKeeper& debris = Gm().debris;
  auto early = Fragment();
  debris.Add(*world, *early, world->Time());
  // Turns the lifetime into frames at 60 a second, with two to spare: 5 seconds would give 302.
  world->Run(static_cast<int>(debris.fLifetime * 60) + 2);
  EXPECT_FALSE(early);

  auto late = Fragment();
  debris.Add(*world, *late, world->Time());
  Gm().branchCrashes.emplace_back(world->CreateObject("BranchPiece"));
  eng::Ref<eng::Object> piece = Gm().branchCrashes.back();
  world->Step();
  EXPECT_TRUE(late);
  // The late fragment is only a frame old, so its removal must come from the set-up and not from
  // its age.
  Gm().SetPlayStage(1);
  world->Step();
  EXPECT_FALSE(late);
  EXPECT_FALSE(piece);
  EXPECT_TRUE(Gm().branchCrashes.empty());
  EXPECT_EQ(debris.Count(), 0u);
}

TEST_F(LongSession, AFinishedHitEffectIsReusedInsteadOfMovingAnother) {
  eng::Object* parent = world->CreateObject("EffParent");
  Gm().effParent = parent;
  eng::Object* first = HitEffect();
  eng::Object* second = HitEffect();
  first->SetPosition({1, 100, -1});
  second->SetPosition({-4, 50, -1});
  Gm().ShowHitEffect(*first);
  EXPECT_EQ(first->Parent(), parent);
  EXPECT_TRUE(first->ActiveSelf());
  Gm().ShowHitEffect(*second);  // the first still plays: the second moves over too
  EXPECT_EQ(parent->ChildCount(), 2);
  // That is 1.5 seconds against a particle lifetime of 0.5.
  world->Run(90);  // both bursts are over

  eng::Object* third = HitEffect();
  third->SetPosition({6, 20, -1});
  Gm().ShowHitEffect(*third);
  EXPECT_EQ(parent->ChildCount(), 2);
  EXPECT_EQ(third->Parent(), nullptr);
  EXPECT_FALSE(third->ActiveSelf());
  // The idle first effect must have taken over the third's position, and its live particles show
  // that it was started again.
  const eng::Vec3 at = parent->GetChild(0)->Position();
  EXPECT_FLOAT_EQ(at.x, 6);
  EXPECT_FLOAT_EQ(at.y, 20);
  EXPECT_GT(parent->GetChild(0)->GetComponent<eng::ParticleEmitter>()->ParticleCount(), 0);
}

}  // namespace
