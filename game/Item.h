#pragma once
/// The records of the stage files and the balance file: `Item` (one obstacle), `Item2` (one
/// stage's wall) and `Item3` (the shape of the balance entry).

#include <cstdint>

/// One obstacle of a stage, in the field order that the obstacle file writes.
class Item {
 public:
  /// Copies each argument into its field; note that the count comes after the position.
  Item(std::int32_t itype, double fposx, double fposy, std::int32_t icount, double fsawwidth, std::int32_t ireverse)
      : iObstacleType(itype), iObstacleCount(icount), iReverse(ireverse), posX(fposx), posY(fposy), fSawWidth(fsawwidth) {}

  /// Field-by-field equality.
  bool operator==(const Item&) const = default;

  std::int32_t iObstacleType;   ///< The OBSTACLETYPE value; picks the object template.
  std::int32_t iObstacleCount;  ///< For a star, how many extra stars hang under it; else 0.
  std::int32_t iReverse;        ///< For a saw, 1 when it starts at the far end of its path.
  double posX;                  ///< World x on the face of the wall.
  double posY;                  ///< World y, the height above the ground.
  double fSawWidth;             ///< For a saw, the width of its path in world units.
};

/// One stage's wall record.
class Item2 {
 public:
  /// Sets the stage number and the wall height.
  Item2(std::int32_t id, double fheight) : wave_no(id), ltWallHeight(fheight) {}

  /// Field-by-field equality.
  bool operator==(const Item2&) const = default;

  std::int32_t wave_no;  ///< The stage number, which is the record's position in its list.
  double ltWallHeight;   ///< The wall height in world units (the wall's local scale y).
};

/// The shape of the balance file's entry: five percentages of the full axe gauge, then the
/// attack power of axes 0 to 3. The loader reads the file by key and builds none of these.
class Item3 {
 public:
  /// Sets the nine values in field order.
  Item3(std::int32_t igetstar, std::int32_t igetspecialstar, std::int32_t ibranchdamage, std::int32_t isawdamage,
        std::int32_t imonsterhanddamage, std::int32_t iaxepower0, std::int32_t iaxepower1, std::int32_t iaxepower2,
        std::int32_t iaxepower3)
      : iGetStar(igetstar),
        iGetSpecialStar(igetspecialstar),
        iBranchDamage(ibranchdamage),
        iSawDamage(isawdamage),
        iMonsterHandDamage(imonsterhanddamage),
        iAxePower0(iaxepower0),
        iAxePower1(iaxepower1),
        iAxePower2(iaxepower2),
        iAxePower3(iaxepower3) {}

  std::int32_t iGetStar;            ///< Gauge percent gained per star.
  std::int32_t iGetSpecialStar;     ///< Gauge percent gained per special star.
  std::int32_t iBranchDamage;       ///< Gauge percent lost on a branch hit.
  std::int32_t iSawDamage;          ///< Gauge percent lost on a saw hit.
  std::int32_t iMonsterHandDamage;  ///< Gauge percent lost on a hand hit.
  std::int32_t iAxePower0;          ///< Attack power of axe 0 against the tree's 100 points.
  std::int32_t iAxePower1;          ///< Attack power of axe 1.
  std::int32_t iAxePower2;          ///< Attack power of axe 2.
  std::int32_t iAxePower3;          ///< Attack power of axe 3 (full gauge).
};
