/*
 * Answers text lookups from the localization manager's table first and from the built-in English
 * table second. Format goes through Get, so both sources serve it alike. Load has to run before
 * the device's language shows; until the table holds an id, its lookups answer in English.
 */
#include "game/GameText.h"

#include "engine/device/Device.h"
#include "framework/localization/CompositeFormat.h"
#include "framework/localization/LocalizationManager.h"

namespace game_text {
namespace {

using Tallwick::Localization::LocalizationManager;

struct Entry {
  int id;
  std::string_view english;
};

// The English texts, as the string file has them.
constexpr Entry kEnglish[] = {
    {kHudStage, "STAGE"},
    {kHudTop, "TOP"},
    {kHudGround, "GROUND"},
    {kHudTree, "TREE"},
    {kGiantsHand, "GIANT'S HAND!"},
    {kFallTitle, "DODGE AND FALL!"},
    {kFallHint, "drag left and right"},
    {kTapTitle, "TAP! TAP! TAP!"},
    {kTapHint, "chop before time runs out"},
    {kHurryUp, "HURRY UP!"},
    {kAxePower, "AXE POWER"},
    {kTapToStart, "TAP TO START"},
    {kTutoHint, "drag left and right to dodge"},
    {kTutoHint2, "stars make your axe bigger"},
    {kStageClear, "STAGE CLEAR!"},
    {kNextStage, "NEXT STAGE"},
    {kFailed, "FAILED..."},
    {kRetry, "RETRY"},
    {kStageNumber, "STAGE {0}"},
    {kFailSaw, "hit by a saw"},
    {kFailHand, "caught by the giant's hand"},
    {kFailTime, "out of time"},
    {kReachedStage, "reached: stage {0}"},
    {kQuitTitle, "QUIT?"},
    {kQuit, "QUIT"},
    {kKeepPlaying, "PLAY ON"},
    {kQuitHint, "back key again: quit"},
    {kAgeQuestion, "ARE YOU {0} OR OLDER?"},
    {kAgeOver, "{0} OR OLDER"},
    {kAgeUnder, "UNDER {0}"},
    {kAgeNote, "play statistics are shared only at that age or older"},
    {kQuitHintDesktop, "Escape again: quit"},
};

}  // namespace

void Load() {
  LocalizationManager* m = LocalizationManager::Instance();
  if (!m) return;
  // While the scene is built the manager's creation hook (which takes the device's language)
  // may not have run yet; the language is set here first so that the file loads in it.
  if (m->Language().empty()) {
    // Every language other than Korean and Japanese loads as "en".
    switch (eng::Device::Of(m->GetWorld()).Language()) {
      case eng::SystemLanguage::Korean: m->SetLanguage("kr"); break;
      case eng::SystemLanguage::Japanese: m->SetLanguage("jp"); break;
      default: m->SetLanguage("en"); break;
    }
  }
  m->LoadStringAsset(kStringFile);
}

std::string_view English(int id) {
  // A linear search over the table. An id added to the enum without an entry here yields an empty
  // text whenever the manager lacks it too.
  for (const Entry& e : kEnglish) {
    if (e.id == id) return e.english;
  }
  return {};
}

std::string Get(int id) {
  // The manager is asked for only where one is reported to exist; otherwise the lookup goes
  // straight to the English text.
  if (LocalizationManager::CheckInstance()) {
    const LocalizationManager* m = LocalizationManager::Instance();
    if (m && m->HasString(id)) return m->GetString(id);
  }
  return std::string(English(id));
}

std::string Format(int id, std::string_view arg) {
  // With the English text, kStageNumber and "3" give "STAGE 3". The last argument labels the text
  // by its number, here "string 119".
  return Tallwick::Localization::FormatComposite(Get(id), {std::string(arg)}, "string " + std::to_string(id));
}

}  // namespace game_text
