#pragma once
/// The run's arithmetic as plain functions: the axe gauge that stars fill and hits empty, its
/// bands, what a star pick-up gives, and the chop against the tree gauge. Single precision, in
/// the order the game has always computed it (stored balances were tuned against its results).

#include <array>
#include <cstdint>

namespace gauge_rules {

/// The axe a gauge value earns: 3 (the full gauge) at 1 or more, else 2 from `band2`, else 1
/// from `band1`, else 0, which leaves the axe as it is. A value on a threshold is in the band
/// that starts there.
int AxeBand(float gauge, float band1, float band2);

/// The axe gauge after a star worth `amount`: a full gauge (1 or more) takes nothing more,
/// any other never goes past 1.
float AxeGaugeAfterStar(float gauge, float amount);

/// The axe gauge after a hit of `damage`: never below 0.
float AxeGaugeAfterHit(float gauge, float damage);

/// What passing through an obstacle gives the character.
struct StarPickup {
  int iStars = 0;               // added to the star count
  float fAxeMount = 0;          // added to the axe gauge
  bool bRestartEffect = false;  // the pick-up effect starts again
};

/// A star or a special star each count one star and add their own share of the gauge
/// (`starMount`, `specialStarMount`); only an ordinary star restarts the pick-up effect. Any
/// other obstacle type gives nothing.
StarPickup PickUp(int obstacleType, float starMount, float specialStarMount);

/// The attack power of axe `axeIndex` (an index outside 0 to 3 takes the nearer end).
int AxePower(const std::array<std::int32_t, 4>& powers, int axeIndex);

/// The pieces of bark laid out for a chop: one for each whole `power` in `treeHp` (none for a
/// power of 0 or less).
int ChopPieces(int treeHp, int power);

/// The tree gauge (1 full, 0 or less felled) after one tap of `power` on a tree of `treeHp`
/// points: the gauge times `treeHp`, less `power`, as a fraction of 100 points.
float TreeGaugeAfterTap(float treeGauge, int treeHp, int power);

}  // namespace gauge_rules
