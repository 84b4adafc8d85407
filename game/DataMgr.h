#pragma once
/// The game's data holder for the whole run: game state, stage lists, balance values, sound
/// keys and the player's counters. Made with the first scene of its world and kept alive across
/// scene loads; each world has its own.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/scene/Component.h"
#include "game/GameEnums.h"
#include "game/Item.h"

namespace eng {
class Preferences;
}  // namespace eng

class DataMgr : public eng::Component {
 public:
  /// The DataMgr of `world`, or null before its first has been created.
  static DataMgr* Of(eng::World& world);
  /// The DataMgr of `eng::World::Current()` (null without a world); remains only for the editor
  /// code being moved.
  static DataMgr* Ins();

  std::int32_t biGoogleLogin = 0;   // = 0  // when not 0, SaveData does not save
  std::int32_t iGameState = GAMESTATE::INTRO;
  std::int32_t biFirstGame = 0;     // 1 once the saved counters exist
  std::int32_t iLanguageType = 0;
  float fBranchRotate = 5;          // = 5  // yaw in degrees given to a branch obstacle
  std::array<std::int32_t, 4> iAxeAttackPower{};
  float fGetStarAxeMount = 0;
  float fGetSpecialStarAxeMount = 0;
  float fBranchDamage = 0;
  float fSawDamage = 0;
  float fMonsterHandDamage = 0;
  std::int32_t iCycleStage = 3;     // = 3  // stages that play cycles through, from the balance file
  /// Per stage, the obstacle records in file order.
  std::vector<std::vector<Item>> ltStage;
  /// Per stage, the obstacle instances built from the records (entry k from record k).
  std::vector<std::vector<eng::Ref<eng::Object>>> stageObstacles;
  /// Per stage, the wall record.
  std::vector<Item2> ltStage2;

  std::int32_t iMyCoin = 0;
  std::int32_t iMyHightScore = 0;
  std::int32_t iMyJewel = 0;
  std::int32_t iMyExp = 0;
  std::int32_t iMyLevel = 1;
  std::int32_t iMaxLevel = 0;
  std::string myNickName;
  std::string userGoogleNickName;
  eng::Ref<eng::Object> txtMyMoney;
  eng::Ref<eng::Object> txtMyExp;

  // Sound keys handed to the sound manager; their values come with the scene.
  std::string sound_bgm, sound_getstar, sound_woodcut, sound_woodbump, sound_saw, sound_sawhit, sound_warning,
      sound_monsterhand, sound_axeup, sound_tapping, sound_axe, sound_giantfall, sound_resultwin, sound_failure,
      sound_button;

  /// True when `data` is present, is a JSON object and has the member `key`.
  static bool JsonDataContainsKey(const nlohmann::json* data, std::string_view key);

  /// Finishes a save that a crash cut short, then reads the obstacle, wall-height and balance
  /// files, appending to the lists. Stops at the first failure (logged, and kept in
  /// `stageLoadError`), keeping what was read before it. Two stage files whose stage counts
  /// differ, or a file with text that the reader skips (a stray bracket, blanks between
  /// stages), are read as the game reads them (true) but also set `stageLoadError`.
  [[nodiscard]] bool LoadJson();
  /// Writes both stage files from the lists as one commit (after a crash at any point the pair
  /// on disk is the old or the new one); a failed write is logged and leaves the lists
  /// unchanged. Refused while `stageLoadError` is set: lists read only in part, from files
  /// that disagree or without the text the reader skipped, must never replace the files they
  /// came from.
  [[nodiscard]] bool SaveJson();
  /// Why the last `SaveJson` failed, beginning with "not saved" or, when the new pair is
  /// committed but not yet in place, with "saved in"; empty after a save that succeeded.
  std::string stageSaveError;
  /// Why the stage files may not be written: the last `LoadJson` failed, found the two stage
  /// files disagreeing or skipped text of one; empty after a load that read a matching pair whole.
  std::string stageLoadError;
  /// True when the stage files may be written: the last load read a matching pair whole.
  [[nodiscard]] bool StageFilesWritable() const { return stageLoadError.empty(); }
  /// The store the player's counters live in: the one the application handed to the world's
  /// run (`GameRun::SetPreferences`), else the run's own store in memory, so that nothing
  /// reaches the player's real progress.
  eng::Preferences& Preferences() const;

  /// Experience never goes above this below the maximum level (647 under the 32-bit limit).
  static constexpr std::int32_t kExpCap = 2147483000;

  /// The load at creation: a first launch writes the starting counters, a later one reads them.
  void LoadGameData();
  /// Writes coins, jewels, experience and the best score.
  void SaveGameData();
  /// SaveGameData, unless biGoogleLogin is set.
  void SaveData();
  /// Adds to the counters, caps the experience below the maximum level, and shows the totals.
  void MyGoldJewelExp(std::int32_t money, std::int32_t jewel, std::int32_t exp);
  /// MyGoldJewelExp, then SaveGameData.
  void MyGoldJewelExpSaveGPGS(std::int32_t money, std::int32_t jewel, std::int32_t exp);
  /// Shows the numbers without touching the counters.
  void JustDisplayGoldJewelExp(std::int32_t money, std::int32_t jewel, std::int32_t exp);
  /// Applies the experience cap below the maximum level.
  void GainEXP();
  /// Shows money, then exp, each with a 0.1 s stretch of its label; values of 0 or less are
  /// not shown (jewels never are).
  eng::Routine ScaleNumber(std::int32_t money, std::int32_t jewel, std::int32_t exp);

  /// The stage the player has reached (the stage count of the run, 0 for the first stage),
  /// kept under kReachedStageKey; a launch starts there.
  std::int32_t iReachedStage = 0;
  static constexpr const char* kReachedStageKey = "iReachedStage";
  /// Reads the reached stage (0 when absent, negative, or not used by the run: the bot and
  /// replays start at the first stage so that a seed always gives the same run).
  void LoadReachedStage();
  /// Keeps `stage` as the reached stage when it lies beyond the one kept and the run uses it.
  void SaveReachedStage(std::int32_t stage);

  void OnCreate() override;
  void OnDestroy() override;
};
