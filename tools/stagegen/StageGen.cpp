// stagegen: the source of the shipped stages. Edit the layouts below, then run
//   stagegen <data folder>
// to check them and rewrite <data folder>/Resources/ItemData.json, levelinfo.json and
// Control.json. Without an argument it only checks and prints the report.
//
// The checks model the play as the stage-design notes describe it: the steering lane is
// x in [-10, 10]; a saw's blade reaches kSawReach past both ends of its sweep posX ..
// posX + fSawWidth; a branch reaches from the lane edge on the side of its posX sign to
// kBranchReach past posX; the character is 2 wide. Two hazards whose open lanes do not share
// room for the character need kSideSwitchGap of wall between them (half a second at the top
// fall speed of 30). A hand trap (collider 30 high) warns on the character's side and slaps it
// 1.5 s later, about 45 units lower, so the kHandClear units below its top stay free of saws
// and branches while the player crosses over.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/FileUtil.h"
#include "game/GameEnums.h"
#include "game/Item.h"
#include "game/StageFiles.h"

namespace {

constexpr double kLane = 10;
constexpr double kSawReach = 2;
constexpr double kBranchReach = 2;
constexpr double kBodyHalf = 1;
constexpr double kSideSwitchGap = 15;
constexpr double kMinGap = 10;
constexpr double kFullSawGap = 20;
constexpr double kHandHalfHeight = 15;
constexpr double kHandClear = 50;
constexpr double kTopClear = 15;
constexpr double kBottom = 15;
constexpr int kStarPool = 24;  // the scene's star pool must hold at least this many

struct Stage {
  const char* name;
  double fHeight;
  std::vector<Item> ltItems;
};

Item Saw(double x, double y, double width, int reverse = 0) { return Item(OBSTACLETYPE::SAW, x, y, 0, width, reverse); }
Item Branch(double x, double y) { return Item(OBSTACLETYPE::WOOD, x, y, 0, 0, 0); }
Item Hand(double y) { return Item(OBSTACLETYPE::HAND, 0, y, 0, 0, 0); }
Item Star(double x, double y, int count) { return Item(OBSTACLETYPE::STAR, x, y, count, 0, 0); }
Item Special(double x, double y) { return Item(OBSTACLETYPE::SPEICALSTAR, x, y, 0, 0, 0); }

// Listed top to bottom; the file keeps this order.
std::vector<Stage> Stages() {
  return {
      {"First fall",
       280,
       {Star(0, 260, 3), Branch(-5, 240), Star(6, 238, 3), Branch(5, 215), Star(-6, 212, 3), Star(5, 190, 3),
        Saw(-10, 185, 8), Special(-7, 175), Branch(-6, 160), Star(3, 158, 3), Saw(2, 130, 8, 1), Star(-6, 128, 3),
        Hand(95), Star(-7, 70, 2), Star(7, 70, 2), Branch(6, 50), Star(1, 46, 2), Saw(-10, 30, 6)}},
      {"Saw mill",
       300,
       {Star(4, 280, 2), Saw(-10, 265, 10), Star(6, 258, 3), Branch(-5, 245), Star(-7, 238, 3), Saw(0, 225, 10, 1),
        Branch(6, 205), Star(-4, 200, 3), Hand(175), Star(-8, 150, 2), Star(8, 150, 2), Saw(-4, 135, 8),
        Special(-9, 129), Star(7, 125, 3), Branch(-6, 115), Saw(-10, 95, 8, 1), Hand(75), Star(-7, 50, 2),
        Star(7, 50, 2), Branch(5, 35), Star(0, 30, 2), Saw(-10, 20, 6)}},
      {"Giant's rage",
       320,
       {Star(-6, 305, 2), Branch(5, 295), Star(7, 285, 2), Saw(-10, 275, 12, 1), Star(5, 265, 2), Branch(-4, 255),
        Star(-7, 248, 2), Saw(-2, 235, 12), Hand(215), Star(-8, 190, 2), Star(8, 190, 2), Special(0, 172),
        Saw(-10, 165, 20), Star(-5, 150, 2), Branch(6, 140), Special(-9, 133), Star(6, 130, 2), Saw(-10, 120, 10),
        Hand(100), Star(-8, 75, 2), Star(8, 75, 2), Saw(-5, 60, 10, 1), Branch(-6, 45),
        Saw(0, 30, 10)}},
  };
}

// The balance entry, in the order of Item3.
constexpr int kGetStar = 4, kGetSpecialStar = 12, kBranchDamage = 10, kSawDamage = 20, kMonsterHandDamage = 25;
constexpr int kAxePower[4] = {3, 4, 6, 10};

struct Range {
  double lo, hi;
};

bool IsHazard(const Item& item) { return item.iObstacleType == OBSTACLETYPE::SAW || item.iObstacleType == OBSTACLETYPE::WOOD; }
bool IsFullSaw(const Item& item) {
  return item.iObstacleType == OBSTACLETYPE::SAW && item.posX - kSawReach <= -kLane && item.posX + item.fSawWidth + kSawReach >= kLane;
}

// The x range a saw or branch can hurt.
Range Blocked(const Item& item) {
  if (item.iObstacleType == OBSTACLETYPE::SAW) return {item.posX - kSawReach, item.posX + item.fSawWidth + kSawReach};
  if (item.posX < 0) return {-kLane, item.posX + kBranchReach};
  return {item.posX - kBranchReach, kLane};
}

// The open parts of the lane beside a hazard, as ranges for the character's centre.
std::vector<Range> Open(const Item& item) {
  const Range b = Blocked(item);
  std::vector<Range> open;
  if (b.lo - kBodyHalf > -kLane + kBodyHalf) open.push_back({-kLane + kBodyHalf, b.lo - kBodyHalf});
  if (b.hi + kBodyHalf < kLane - kBodyHalf) open.push_back({b.hi + kBodyHalf, kLane - kBodyHalf});
  return open;
}

bool ShareRoom(const std::vector<Range>& a, const std::vector<Range>& b) {
  for (const Range& x : a) {
    for (const Range& y : b) {
      if (std::min(x.hi, y.hi) - std::max(x.lo, y.lo) >= 2 * kBodyHalf) return true;
    }
  }
  return false;
}

int CheckStage(const Stage& stage) {
  int problems = 0;
  auto problem = [&](const std::string& text) {
    std::printf("  PROBLEM: %s\n", text.c_str());
    ++problems;
  };
  std::vector<Item> hazards;
  int starPool = 0, stars = 0, specials = 0, hands = 0;
  for (const Item& item : stage.ltItems) {
    if (item.posY < kBottom || item.posY > stage.fHeight - kTopClear) problem("record out of the playable height at y " + std::to_string(item.posY));
    if (item.posX < -kLane || item.posX > kLane) problem("record outside the lane at x " + std::to_string(item.posX));
    if (IsHazard(item)) hazards.push_back(item);
    if (item.iObstacleType == OBSTACLETYPE::STAR) {
      starPool += item.iObstacleCount;
      stars += 1 + item.iObstacleCount;
    }
    if (item.iObstacleType == OBSTACLETYPE::SPEICALSTAR) ++specials;
    if (item.iObstacleType == OBSTACLETYPE::HAND) ++hands;
  }
  std::sort(hazards.begin(), hazards.end(), [](const Item& a, const Item& b) { return a.posY > b.posY; });
  for (std::size_t k = 1; k < hazards.size(); ++k) {
    const Item& above = hazards[k - 1];
    const Item& below = hazards[k];
    const double gap = above.posY - below.posY;
    const bool full = IsFullSaw(above) || IsFullSaw(below);
    const double need = full ? kFullSawGap : ShareRoom(Open(above), Open(below)) ? kMinGap : kSideSwitchGap;
    if (gap < need) {
      problem("hazards at y " + std::to_string(above.posY) + " and " + std::to_string(below.posY) + " are " +
              std::to_string(gap) + " apart, need " + std::to_string(need));
    }
  }
  for (const Item& item : stage.ltItems) {
    if (item.iObstacleType == OBSTACLETYPE::HAND) {
      const double top = item.posY + kHandHalfHeight;
      for (const Item& h : hazards) {
        if (h.posY <= top && h.posY >= top - kHandClear) problem("hazard at y " + std::to_string(h.posY) + " inside the hand trap's dodge zone");
      }
    }
    if (item.iObstacleType == OBSTACLETYPE::STAR || item.iObstacleType == OBSTACLETYPE::SPEICALSTAR) {
      const int count = item.iObstacleType == OBSTACLETYPE::STAR ? item.iObstacleCount : 0;
      for (int k = 0; k <= count; ++k) {
        const double y = item.posY - 3.0 * k;
        for (const Item& h : hazards) {
          const Range b = Blocked(h);
          if (std::abs(h.posY - y) < 4 && item.posX + kBodyHalf > b.lo && item.posX - kBodyHalf < b.hi) {
            problem("star at (" + std::to_string(item.posX) + ", " + std::to_string(y) + ") sits in a hazard");
          }
        }
      }
    }
  }
  if (starPool > kStarPool) problem("needs " + std::to_string(starPool) + " pool stars, the pool has " + std::to_string(kStarPool));
  const double gauge = stars * kGetStar / 100.0 + specials * kGetSpecialStar / 100.0;
  std::printf("  %zu hazards, %d hand traps, %d stars (%d from the pool), %d special stars: up to %.2f of the axe gauge\n",
              hazards.size(), hands, stars, starPool, specials, gauge);
  return problems;
}

// Taps that empty the tree with an axe of `power`, by the chop's own single-precision steps.
int TapsToWin(int power) {
  const int treeHp = 100;
  float amount = 1;
  int taps = 0;
  while (amount > 0 && taps < 1000) {
    amount = (amount * static_cast<float>(treeHp) - static_cast<float>(power)) * 0.01f;
    ++taps;
  }
  return taps;
}

// Stars needed to reach each axe band with only regular stars, by the gauge's own steps.
void PrintBands() {
  const float star = static_cast<float>(kGetStar) / 100.0f;
  float gauge = 0;
  int axe = 0;
  for (int n = 1; n <= 100 && axe < 3; ++n) {
    gauge = std::min(gauge + star, 1.0f);
    const int band = gauge >= 1.0f ? 3 : gauge >= 0.66f ? 2 : gauge >= 0.33f ? 1 : 0;
    if (band > axe) {
      axe = band;
      std::printf("  axe %d after %d stars (gauge %.2f)\n", axe, n, gauge);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<Stage> stages = Stages();
  int problems = 0;
  std::vector<std::vector<Item>> ltStage;
  std::vector<Item2> ltStage2;
  for (std::size_t s = 0; s < stages.size(); ++s) {
    std::printf("Stage %zu \"%s\", wall %.0f:\n", s + 1, stages[s].name, stages[s].fHeight);
    problems += CheckStage(stages[s]);
    ltStage.push_back(stages[s].ltItems);
    ltStage2.emplace_back(static_cast<int>(s), stages[s].fHeight);
  }
  std::printf("Axe gauge bands:\n");
  PrintBands();
  std::printf("Chop (tree of 100 points):\n");
  for (int a = 0; a < 4; ++a) std::printf("  axe %d, power %d: %d taps\n", a, kAxePower[a], TapsToWin(kAxePower[a]));
  if (problems > 0) {
    std::printf("%d problem(s); nothing written.\n", problems);
    return 1;
  }
  if (argc < 2) return 0;

  std::string error;
  const auto itemData = StageFiles::WriteObstacles(ltStage, &error);
  const auto levelInfo = StageFiles::WriteWallHeights(ltStage2, &error);
  if (!itemData || !levelInfo) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  const std::string control = "[{\"iGetStar\":" + std::to_string(kGetStar) + ",\"iGetSpecialStar\":" +
                              std::to_string(kGetSpecialStar) + ",\"iBranchDamage\":" + std::to_string(kBranchDamage) +
                              ",\"iSawDamage\":" + std::to_string(kSawDamage) + ",\"iMonsterHandDamage\":" +
                              std::to_string(kMonsterHandDamage) + ",\"iAxePower0\":" + std::to_string(kAxePower[0]) +
                              ",\"iAxePower1\":" + std::to_string(kAxePower[1]) + ",\"iAxePower2\":" +
                              std::to_string(kAxePower[2]) + ",\"iAxePower3\":" + std::to_string(kAxePower[3]) + "}]";
  const std::filesystem::path folder = std::filesystem::path(argv[1]) / "Resources";
  for (const auto& [name, text] : {std::pair{"ItemData.json", *itemData}, std::pair{"levelinfo.json", *levelInfo},
                                   std::pair{"Control.json", control}}) {
    if (!eng::WriteFileAtomic(folder / name, text, &error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    std::printf("wrote %s\n", (folder / name).string().c_str());
  }
  return 0;
}
