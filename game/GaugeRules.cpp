/*
 * Works out gauge, pick-up and chop values from the arguments alone, so the functions keep no
 * state and may be called in any order.
 */
#include "game/GaugeRules.h"

#include <algorithm>
#include <cstddef>

#include "game/GameEnums.h"

namespace gauge_rules {

int AxeBand(float gauge, float band1, float band2) {
  // Tested from the top: with thresholds out of order the higher band wins.
  if (gauge >= 1) return 3;
  if (gauge >= band2) return 2;
  if (gauge >= band1) return 1;
  return 0;
}

float AxeGaugeAfterStar(float gauge, float amount) {
  if (gauge >= 1) return gauge;
  return std::min(gauge + amount, 1.0f);
}

float AxeGaugeAfterHit(float gauge, float damage) {
  const float next = gauge - damage;
  return next <= 0 ? 0.0f : next;
}

StarPickup PickUp(int obstacleType, float starMount, float specialStarMount) {
  switch (obstacleType) {
    case OBSTACLETYPE::STAR: return {1, starMount, true};
    case OBSTACLETYPE::SPEICALSTAR: return {1, specialStarMount, false};
    default: return {};
  }
}

int AxePower(const std::array<std::int32_t, 4>& powers, int axeIndex) {
  return powers[static_cast<std::size_t>(std::clamp(axeIndex, 0, 3))];
}

// Whole division drops the remainder: 100 points at power 30 give 3 pieces. The test on power also
// keeps a zero from being divided by.
int ChopPieces(int treeHp, int power) { return power > 0 ? treeHp / power : 0; }

float TreeGaugeAfterTap(float treeGauge, int treeHp, int power) {
  // A full gauge on a tree of 100 points tapped with power 25 gives (100 - 25) * 0.01 = 0.75.
  return (treeGauge * static_cast<float>(treeHp) - static_cast<float>(power)) * 0.01f;
}

}  // namespace gauge_rules
