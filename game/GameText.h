#pragma once
/// The game's own texts: their numbers in the string file "Strings/game" (English, Korean and
/// Japanese, in the device's language through the localization layer), with the English text
/// standing in wherever the table does not hold one (no file loaded, as in the tests).

#include <string>
#include <string_view>

namespace game_text {

/// The string file of the game's texts, loaded as the game scene is built.
inline constexpr const char* kStringFile = "Strings/game";

enum Id : int {
  kHudStage = 101,
  kHudTop = 102,
  kHudGround = 103,
  kHudTree = 104,
  kGiantsHand = 105,
  kFallTitle = 106,
  kFallHint = 107,
  kTapTitle = 108,
  kTapHint = 109,
  kHurryUp = 110,
  kAxePower = 111,
  kTapToStart = 112,
  kTutoHint = 113,
  kTutoHint2 = 114,
  kStageClear = 115,
  kNextStage = 116,
  kFailed = 117,
  kRetry = 118,
  kStageNumber = 119,   // "STAGE {0}"
  kFailSaw = 120,
  kFailHand = 121,
  kFailTime = 122,
  kReachedStage = 123,  // "{0}" is the stage number
  kQuitTitle = 124,
  kQuit = 125,
  kKeepPlaying = 126,
  kQuitHint = 127,         // a phone's back key
  kAgeQuestion = 128,      // "{0}" is the minimum age
  kAgeOver = 129,
  kAgeUnder = 130,
  kAgeNote = 131,
  kQuitHintDesktop = 132,  // a desktop's back key, Escape
};

/// Loads the string file into the table (once; the localization manager is made if needed).
void Load();
/// The text of `id` in the current language, or its English text when the table lacks it.
std::string Get(int id);
/// Get(id) as a format with `arg` in place of {0}.
std::string Format(int id, std::string_view arg);
/// The English text of `id` (empty for an unknown id).
std::string_view English(int id);

}  // namespace game_text
