#pragma once
/// Where a stage's records may lie: inside the lane and on the wall, a saw's whole travel and a
/// star's whole column included. Pure: records and numbers in, reasons out, so that the editor
/// and the beatability check judge a stage by the same rule.

#include <optional>
#include <string>
#include <vector>

#include "game/Item.h"

/// The wall's limits on a stage's records.
class StageBounds {
 public:
  /// Units between a star obstacle and each star hanging under it (the column's spacing).
  static constexpr double kStarSpacing = 3;
  /// Most stars that a column may hang: the stars of the loose-star pools.
  static constexpr int kMaxStarColumn = 32;

  /// The lowest point of what the record puts on the wall: its y, or a star column's last star.
  static double LowestY(const Item& record);
  /// The record's name for a designer: "saw 3", "star 0" (lower case kind and list position).
  static std::string Name(const Item& record, int index);
  /// Why record `index` lies off a wall of `wallHeight` with the lane [-laneX, laneX] (its x,
  /// a saw's travel, its y, a star column's count and lowest star); none when it lies on it.
  static std::optional<std::string> OffWall(const Item& record, int index, double wallHeight, double laneX);
  /// Why record `index` hangs off a wall of `wallHeight`: above its top, or (a star's column
  /// too) below the ground; none when it is on the wall's height.
  static std::optional<std::string> OffWallHeight(const Item& record, int index, double wallHeight);
  /// Every reason of OffWallHeight for the stage's records, in list order; empty for a stage
  /// whose records all lie on its wall. What the beatability check fails a stage for.
  static std::vector<std::string> RecordsOffWall(const std::vector<Item>& records, double wallHeight);
  /// The reasons joined for one line, at most `most` of them named ("saw 3 ...; star 5 ...; and 2 more").
  static std::string Summary(const std::vector<std::string>& reasons, std::size_t most = 3);
};
