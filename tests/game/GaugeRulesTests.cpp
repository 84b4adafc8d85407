// The run's arithmetic on its own: the axe gauge's bands with values exactly on and just below
// each threshold, filling and emptying the gauge, what each kind of obstacle gives when the
// character passes through it, and the chop against the tree gauge.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/GameEnums.h"
#include "game/GaugeRules.h"
#include "game/StageFiles.h"

namespace {

constexpr float kBand1 = 0.33f, kBand2 = 0.66f;  // the game's construction values

float Below(float x) { return std::nextafter(x, 0.0f); }

struct BandCase {
  const char* name;
  float gauge;
  int axe;
};

TEST(GaugeRules, AValueOnAThresholdIsInTheBandThatStartsThereAndOneStepBelowIsNot) {
  const BandCase cases[] = {
      {"empty", 0.0f, 0},
      {"just below band 1", Below(kBand1), 0},
      {"on band 1", kBand1, 1},
      {"just below band 2", Below(kBand2), 1},
      {"on band 2", kBand2, 2},
      {"just below full", Below(1.0f), 2},
      {"full", 1.0f, 3},
      {"past full", 1.5f, 3},
      {"33 % in float arithmetic", 33 * 0.01f, 0},
      {"three stars of 11 % add up to just below it", 0.11f + 0.11f + 0.11f, 0},
  };
  for (const BandCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(gauge_rules::AxeBand(c.gauge, kBand1, kBand2), c.axe);
  }
  // The bands are the fields' values, whatever they are.
  EXPECT_EQ(gauge_rules::AxeBand(0.2f, 0.2f, 0.5f), 1);
  EXPECT_EQ(gauge_rules::AxeBand(0.5f, 0.2f, 0.5f), 2);
}

struct FillCase {
  const char* name;
  float gauge;
  float change;
  float after;
};

TEST(GaugeRules, StarsFillTheGaugeUpToFullAndHitsEmptyItDownToZero) {
  const FillCase stars[] = {
      {"a star on an empty gauge", 0.0f, 0.04f, 0.04f},
      {"a star past full stops at full", 0.95f, 0.12f, 1.0f},
      {"a star exactly to full", 0.88f, 0.12f, 1.0f},
      {"a full gauge takes nothing", 1.0f, 0.12f, 1.0f},
      {"nor does one past full", 1.25f, 0.12f, 1.25f},
  };
  for (const FillCase& c : stars) {
    SCOPED_TRACE(c.name);
    EXPECT_FLOAT_EQ(gauge_rules::AxeGaugeAfterStar(c.gauge, c.change), c.after);
  }
  const FillCase hits[] = {
      {"a branch at full", 1.0f, 0.1f, 0.9f},
      {"a hit of exactly the gauge", 0.25f, 0.25f, 0.0f},
      {"a hit past the gauge", 0.1f, 0.25f, 0.0f},
      {"a hit on an empty gauge", 0.0f, 0.2f, 0.0f},
      {"no damage", 0.5f, 0.0f, 0.5f},
  };
  for (const FillCase& c : hits) {
    SCOPED_TRACE(c.name);
    EXPECT_FLOAT_EQ(gauge_rules::AxeGaugeAfterHit(c.gauge, c.change), c.after);
  }
}

struct PickupCase {
  int type;
  int stars;
  float mount;
  bool effect;
};

TEST(GaugeRules, BothKindsOfStarCountOneStarAndAddTheirOwnShare) {
  constexpr float kStar = 0.04f, kSpecial = 0.12f;
  const PickupCase cases[] = {
      {OBSTACLETYPE::STAR, 1, kStar, true},
      {OBSTACLETYPE::SPEICALSTAR, 1, kSpecial, false},
      {OBSTACLETYPE::SAW, 0, 0, false},
      {OBSTACLETYPE::WOOD, 0, 0, false},
      {OBSTACLETYPE::HAND, 0, 0, false},
  };
  for (const PickupCase& c : cases) {
    SCOPED_TRACE(c.type);
    const gauge_rules::StarPickup got = gauge_rules::PickUp(c.type, kStar, kSpecial);
    EXPECT_EQ(got.iStars, c.stars);
    EXPECT_EQ(got.fAxeMount, c.mount);
    EXPECT_EQ(got.bRestartEffect, c.effect);
  }
}

struct ChopCase {
  int power;
  int pieces;
  int tapsToFell;  // 0: the tree never falls
};

TEST(GaugeRules, TheTreeFallsAfterTheTapsItsPowerNeedsInSinglePrecision) {
  const ChopCase cases[] = {
      {3, 33, 34}, {4, 25, 25}, {6, 16, 17}, {10, 10, 10},  // the shipped axes
      {25, 4, 4},  {30, 3, 4},  {100, 1, 1}, {150, 0, 1},   {0, 0, 0},
      // The gauge times the points, less the power, in hundredths: these end just below 0,
      // where taking power / 100 off the gauge would leave a sliver and need one tap more.
      {1, 100, 100}, {2, 50, 50}, {20, 5, 5},
  };
  for (const ChopCase& c : cases) {
    SCOPED_TRACE(c.power);
    EXPECT_EQ(gauge_rules::ChopPieces(100, c.power), c.pieces);
    float tree = 1;
    int taps = 0;
    while (tree > 0 && taps < 200) {
      tree = gauge_rules::TreeGaugeAfterTap(tree, 100, c.power);
      ++taps;
    }
    EXPECT_EQ(tree > 0 ? 0 : taps, c.tapsToFell);
  }
  EXPECT_FLOAT_EQ(gauge_rules::TreeGaugeAfterTap(1, 100, 30), 0.7f);
  EXPECT_EQ(gauge_rules::ChopPieces(100, -5), 0);
}

TEST(GaugeRules, TheAxeIndexPicksItsPowerAndAnIndexOutsideTakesTheNearerEnd) {
  const std::array<std::int32_t, 4> powers{3, 4, 6, 10};
  const int expected[] = {3, 3, 4, 6, 10, 10};
  for (int index = -1; index <= 4; ++index) {
    SCOPED_TRACE(index);
    EXPECT_EQ(gauge_rules::AxePower(powers, index), expected[index + 1]);
  }
}

// A balance percentage is the integer times 0.01f, which is one step below the band for 33 and
// 66: one star of 33 % leaves the axe as it is, and it takes 34 % to reach band 1 at once.
TEST(GaugeRules, ABalanceOf33PercentSitsJustBelowTheFirstBand) {
  const struct {
    int percent;
    int axe;
  } cases[] = {{33, 0}, {34, 1}, {66, 1}, {67, 2}, {100, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.percent);
    const std::string p = std::to_string(c.percent);
    const std::string control = R"([{"iGetStar":)" + p + R"(,"iGetSpecialStar":)" + p +
                                R"(,"iBranchDamage":10,"iSawDamage":20,"iMonsterHandDamage":25,)"
                                R"("iAxePower0":3,"iAxePower1":4,"iAxePower2":6,"iAxePower3":10}])";
    StageFiles::Balance balance;
    std::string error;
    ASSERT_TRUE(StageFiles::ReadBalance(control, balance, &error)) << error;
    const float gauge = gauge_rules::AxeGaugeAfterStar(0, balance.fGetStarAxeMount);
    EXPECT_EQ(gauge_rules::AxeBand(gauge, kBand1, kBand2), c.axe) << gauge;
  }
}

}  // namespace
