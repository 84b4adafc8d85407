#pragma once
/// A player of our own. It looks at the scene the way a person looks at the screen and answers
/// through the same input a person uses: it taps to start, holds and drags the pointer to steer
/// clear of saws, branches and the warned side of the hand attack while it picks up stars, taps
/// the chop at a human rate, and presses next stage or retry on the result screen.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/scene/World.h"

/// How one stage ended.
struct AutoplayResult {
  int iShownStage = 0;      // the stage label's number
  int iEffectiveStage = 0;  // the stage built for it
  bool bWon = false;
  std::string reason;       // "none", "saw", "hand" or "time"
  int iStars = 0;
  int iAxe = 0;
  int iTaps = 0;
  double fGameSeconds = 0;  // from the tap to the result screen
  float fHeight = 0;        // the character's height when the stage ended (0 on the ground)

  /// The report line: "stage 1 0 WIN reason=none stars=12 axe=2 taps=17 game_seconds=21.35".
  std::string Line() const;
};

/// How well the bot plays. The full bot (the default, the bot of `--autoplay`) steers from what
/// it sees at once, exactly, looking 60 units ahead. A skill level plays as a person does: it
/// takes a fresh look every so often, steers there a reaction time later, misses its lane by a
/// little, looks less far and taps more slowly; the bot's seed varies those reactions.
struct AutoplaySkill {
  double fReactionSeconds = 0;  // = 0  // from a look to the steering it leads to (each look: +-25 %)
  double fLookSeconds = 0;      // = 0  // between looks (0: every frame; each look: +-30 %)
  float fAimNoise = 0;          // = 0  // spread (units) of a look's aim around the lane it picked
  float fLookAhead = 60;        // = 60  // world units below the character taken into account
  double fTapSeconds = 7.0 / 60.0;  // = 7/60  // chop press to press: 8.6 taps a second (+-20 % a tap)

  /// Skill levels from 1 (a beginner) to kLevels (an expert); none is the full bot.
  static constexpr int kLevels = 5;
  /// Level `level`, clamped to 1 .. kLevels.
  static AutoplaySkill Level(int level);
  /// True when the bot looks every frame and steers at once and exactly, as the full bot does:
  /// then it draws no random number, and no seed changes its play.
  bool Exact() const { return fReactionSeconds <= 0 && fLookSeconds <= 0 && fAimNoise <= 0; }
};

/// The bot. Feed() runs before every frame's input is latched.
class Autoplay {
 public:
  /// The full bot.
  Autoplay() = default;
  /// A bot of skill `skill` whose reactions come from `seed` (the full bot draws nothing).
  Autoplay(const AutoplaySkill& skill, std::uint32_t seed);

  /// Called with each finished stage.
  std::function<void(const AutoplayResult&)> onStageEnd;

  /// Decides this frame's input from the scene as the last frame left it.
  void Feed(eng::World& world, eng::Input& input);
  /// Number of stages finished so far.
  int StagesDone() const { return iStagesDone; }
  /// Game seconds since the current stage began (0 while waiting to start).
  double StageSeconds(const eng::World& world) const;

 private:
  enum class Phase { WaitTap, Falling, Chop, Result };

  void Steer(eng::World& world, eng::Input& input);
  /// Notes a hand trap set off since the last frame: the side and time of the coming slap.
  void WatchHandTraps(eng::World& world);
  void Chop(eng::World& world, eng::Input& input);
  float PickLane(eng::World& world, float x, float y, float fallSpeed);
  /// The lane a skill level steers to now: the aim of its last look whose reaction time is over
  /// (`x`, straight on, before the first), taking a fresh look when one is due.
  float ReactedLane(eng::World& world, float x, float y, float fallSpeed);
  /// A chop press's distance from the previous one.
  double TapSeconds();
  void FinishStage(eng::World& world, bool won);
  void Release(eng::Input& input);

  Phase phase_ = Phase::WaitTap;
  double fWaitUntil = -1;     // game time the bot waits for before its next decision
  bool bHeld = false;         // the pointer is down
  eng::Vec2 vPress{};         // where the pointer went down
  double fTapAt = 0;          // game time of the next chop tap's press
  int iTaps = 0;
  int iStagesDone = 0;
  double fStageStart = 0;
  bool bHandWarned = false;   // a hand attack is coming
  int iHandSide = 0;          // the warned side: 0 left, 1 right
  double fHandFrom = 0;       // from when the hands may strike
  double fHandUntil = 0;      // when the attack is over
  std::vector<bool> ltHandSeen;  // hand traps already set off, per obstacle index
  AutoplayResult current_;
  AutoplaySkill skill_;
  eng::Random random_;        // the skill level's reactions; the full bot never draws
  struct Aim {
    double fFrom = 0;         // when the steering follows it
    float fLane = 0;
  };
  std::deque<Aim> ltAims;     // looks taken, in time order, the oldest one in effect first
  double fLookAt = 0;         // game time of the next look
};
