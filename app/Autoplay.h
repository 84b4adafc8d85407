#pragma once
/// A player of our own. It looks at the scene the way a person looks at the screen and answers
/// through the same input a person uses: it taps to start, holds and drags the pointer to steer
/// clear of saws, branches and the warned side of the hand attack while it picks up stars, taps
/// the chop at a human rate, and presses next stage or retry on the result screen.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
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

/// The bot. Feed() runs before every frame's input is latched.
class Autoplay {
 public:
  /// Game seconds from one chop tap's press to the next: 8.6 taps a second, a fast human. A
  /// frame longer than the time a press is held makes the taps slower: each press lasts a frame.
  static constexpr double kTapSeconds = 7.0 / 60.0;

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
};
