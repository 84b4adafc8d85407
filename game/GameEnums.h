#pragma once
/// The game's enumerations. Their values are stored in 32-bit integer fields (`iGameState`,
/// `iObstacleType`, the animation parameter "state"), so they convert to int implicitly.
///
/// Several enumerations share enumerator names (IDLE, LANDING and FAIL in GAMESTATE and
/// CHARCTERSTATE, Max in CHARCTERSTATE and LANGUAGE), which unscoped enumerations in one
/// scope cannot do. Each one therefore lives in its own small namespace and only the type
/// name is brought into the global namespace: code writes `GAMESTATE::PLAY` or
/// `CHARCTERSTATE::IDLE`, and the value still converts to int without a cast.

#include <cstdint>

namespace game_enums::gamestate {
/// The phase of the game kept in `DataMgr::iGameState`.
enum GAMESTATE : std::int32_t {
  INTRO = 0,    ///< From launch until the first start jump.
  IDLE = 1,     ///< A stage has been set up by the result screen or the editor's replay.
  PLAY = 2,     ///< The character falls down the wall and is steered.
  LANDING = 3,  ///< The character stands at the foot of the wall and the chop taps count.
  RESULT = 4,   ///< The tree gauge is empty and the giant falls.
  FAIL = 5,     ///< The stage has failed.
};
}  // namespace game_enums::gamestate

namespace game_enums::obstacletype {
/// The kind of an obstacle record; also the index of its object template.
enum OBSTACLETYPE : std::int32_t {
  SAW = 0,          ///< A saw moving back and forth along a guide box.
  WOOD = 1,         ///< A wooden branch.
  HAND = 2,         ///< A giant's hand trap.
  STAR = 3,         ///< A star with its column of extra stars.
  SPEICALSTAR = 4,  ///< A special star.
};
}  // namespace game_enums::obstacletype

namespace game_enums::charcterstate {
/// A character's state; the value drives the animation controller, the name picks the routine.
enum CHARCTERSTATE : std::int32_t {
  IDLE = 0,
  WALK = 1,
  FLYING = 2,
  CRASH = 3,
  LANDING = 4,
  AXE = 5,
  STARTJUMP = 6,
  CUT = 7,
  FAIL = 8,
  WINPOSE = 9,
  Max = 10,  ///< The count of states; never set.
};
}  // namespace game_enums::charcterstate

namespace game_enums::dir {
/// A side.
enum DIR : std::int32_t { LEFT = 0, RIGHT = 1 };
}  // namespace game_enums::dir

namespace game_enums::buildtype {
/// The store a build is made for.
enum BUILDTYPE : std::int32_t { android = 0, apple = 1, onestore = 2 };
}  // namespace game_enums::buildtype

namespace game_enums::language {
/// A language number.
enum LANGUAGE : std::int32_t { ENG = 0, KOR = 1, JPN = 2, CHG = 3, CHB = 4, SPA = 5, POR = 6, VIE = 7, RUS = 8, Max = 9 };
}  // namespace game_enums::language

using game_enums::buildtype::BUILDTYPE;
using game_enums::charcterstate::CHARCTERSTATE;
using game_enums::dir::DIR;
using game_enums::gamestate::GAMESTATE;
using game_enums::language::LANGUAGE;
using game_enums::obstacletype::OBSTACLETYPE;

/// The name of a character state ("IDLE", "WALK", ..., "WINPOSE", "Max"); the empty text for a
/// value outside the enumeration. The state machine picks a state's routine by this name.
const char* CharcterStateName(CHARCTERSTATE state);
