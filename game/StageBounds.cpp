/*
 * Checks stage records against the wall and words each failure for a designer. OffWall tests the
 * lane, a saw's travel and a star's count, then passes on to OffWallHeight, which RecordsOffWall
 * applies alone to a whole list. The first failed test gives the reason, so a record yields at
 * most one, and an empty optional means it passed.
 */
#include "game/StageBounds.h"

#include <charconv>

#include "game/GameEnums.h"

namespace {

/// "12.5", "-3" (the shortest text that reads back as the float the game plays).
std::string Short(double value) {
  char buffer[32];
  // The cast keeps widened floats readable: 12.3f held as a double would print as
  // 12.300000190734863, but prints as 12.3 here. to_chars writes no terminating zero, hence the
  // end pointer.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value));
  return std::string(buffer, result.ptr);
}

}  // namespace

double StageBounds::LowestY(const Item& record) {
  if (record.iObstacleType == OBSTACLETYPE::STAR && record.iObstacleCount > 0) {
    // A star at y 12 with a count of 5 reaches down to 12 - 15 = -3. Special stars have no column
    // and use their own y.
    return record.posY - kStarSpacing * record.iObstacleCount;
  }
  return record.posY;
}

std::string StageBounds::Name(const Item& record, int index) {
  // Indexed by the obstacle type, so the order has to follow the OBSTACLETYPE values.
  static constexpr const char* kNames[] = {"saw", "branch", "hand", "star", "special star"};
  const int type = record.iObstacleType;
  return std::string(type >= 0 && type < 5 ? kNames[type] : "obstacle") + " " + std::to_string(index);
}

std::optional<std::string> StageBounds::OffWall(const Item& record, int index, double wallHeight, double laneX) {
  const std::string name = Name(record, index);
  const bool saw = record.iObstacleType == OBSTACLETYPE::SAW;
  const double travel = saw ? record.fSawWidth : 0.0;
  // The comparisons are negated so that a NaN fails them too. In a lane of -5 to 5, a saw at x 2
  // with travel 6 ends at 8 and is reported.
  if (!(record.posX >= -laneX) || !(record.posX + travel <= laneX)) {
    return name + " at x " + Short(record.posX) + (travel > 0 ? " with a travel of " + Short(travel) : std::string()) +
           " leaves the lane (" + Short(-laneX) + " to " + Short(laneX) + ")";
  }
  // A negative travel can pass the lane test, since it lowers the sum, and is caught here.
  if (saw && !(record.fSawWidth > 0)) return name + " has a travel of " + Short(record.fSawWidth);
  if (record.iObstacleType == OBSTACLETYPE::STAR &&
      (record.iObstacleCount < 1 || record.iObstacleCount > kMaxStarColumn)) {
    return name + " has a column of " + std::to_string(record.iObstacleCount) + " stars (1 to " +
           std::to_string(kMaxStarColumn) + ")";
  }
  return OffWallHeight(record, index, wallHeight);
}

std::optional<std::string> StageBounds::OffWallHeight(const Item& record, int index, double wallHeight) {
  const std::string name = Name(record, index);
  if (!(record.posY <= wallHeight)) {
    return name + " at y " + Short(record.posY) + " is above the wall top " + Short(wallHeight);
  }
  // Both limits are inclusive: a record exactly at the wall top or at y 0 passes.
  if (!(LowestY(record) >= 0)) {
    if (record.iObstacleType == OBSTACLETYPE::STAR) {
      return name + "'s column of " + std::to_string(record.iObstacleCount) + " at y " + Short(record.posY) +
             " hangs to y " + Short(LowestY(record)) + ", below the ground";
    }
    return name + " at y " + Short(record.posY) + " is below the ground";
  }
  return std::nullopt;
}

std::vector<std::string> StageBounds::RecordsOffWall(const std::vector<Item>& records, double wallHeight) {
  std::vector<std::string> reasons;
  for (std::size_t k = 0; k < records.size(); ++k) {
    // The list position k becomes the number in the reason, so passing records still count: a bad
    // third record is number 2.
    if (auto reason = OffWallHeight(records[k], static_cast<int>(k), wallHeight)) reasons.push_back(std::move(*reason));
  }
  return reasons;
}

std::string StageBounds::Summary(const std::vector<std::string>& reasons, std::size_t most) {
  std::string text;
  for (std::size_t k = 0; k < reasons.size() && k < most; ++k) text += (k ? "; " : "") + reasons[k];
  if (reasons.size() > most) text += "; and " + std::to_string(reasons.size() - most) + " more";
  return text;
}
