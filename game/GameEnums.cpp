/*
 * Turns a character state into the text of its enumerator through a switch without a default, so a
 * number outside the enumeration falls past it and gets the empty text, not a null pointer.
 */
#include "game/GameEnums.h"

const char* CharcterStateName(CHARCTERSTATE state) {
  switch (state) {
    case CHARCTERSTATE::IDLE: return "IDLE";
    case CHARCTERSTATE::WALK: return "WALK";
    case CHARCTERSTATE::FLYING: return "FLYING";
    case CHARCTERSTATE::CRASH: return "CRASH";
    case CHARCTERSTATE::LANDING: return "LANDING";
    case CHARCTERSTATE::AXE: return "AXE";
    case CHARCTERSTATE::STARTJUMP: return "STARTJUMP";
    case CHARCTERSTATE::CUT: return "CUT";
    case CHARCTERSTATE::FAIL: return "FAIL";
    case CHARCTERSTATE::WINPOSE: return "WINPOSE";
    case CHARCTERSTATE::Max: return "Max";
  }
  // A value stored in an int field may lie outside the enumeration.
  return "";
}
