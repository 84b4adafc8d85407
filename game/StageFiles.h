#pragma once
/// Reading and writing the stage files (obstacles and wall heights) and reading the balance
/// file. Pure text in, lists out: where the texts come from and go to is the caller's business.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "game/Item.h"

/// The stage-file formats. Every reader appends to the lists it is given and never clears them;
/// on a failure it stops where the failure occurs, keeps what it had appended before, writes
/// one error log line saying what failed and also hands that text back through `error`
/// (so callers need not log it again).
class StageFiles {
 public:
  /// The play cycle's length when the balance file does not give one.
  static constexpr std::int32_t kDefaultCycleStage = 3;
  /// The balance values, as `DataMgr` keeps them: gauge fractions in single precision and the
  /// attack power of axes 0 to 3.
  struct Balance {
    float fGetStarAxeMount = 0;         ///< Axe gauge gained per star.
    float fGetSpecialStarAxeMount = 0;  ///< Axe gauge gained per special star.
    float fBranchDamage = 0;            ///< Axe gauge lost on a branch hit.
    float fSawDamage = 0;               ///< Axe gauge lost on a saw hit.
    float fMonsterHandDamage = 0;       ///< Axe gauge lost on a hand hit.
    std::array<std::int32_t, 4> iAxeAttackPower{};  ///< Attack power of axes 0 to 3.
    std::int32_t iCycleStage = kDefaultCycleStage;  ///< Stages that play cycles through ("iCycleStage", optional).
  };

  // Limits on what the files may hold, far above any stage made by hand (the shipped files hold
  // three stages of at most 24 records in 6 KB, and nest three levels deep). A file past one is
  // refused whole, before it is parsed, with an error naming the file and the limit.
  static constexpr std::size_t kMaxFileBytes = 4 * 1024 * 1024;  ///< size of any one of the three files
  static constexpr std::size_t kMaxStages = 1000;                ///< stages in the obstacle or wall-height file
  static constexpr std::size_t kMaxRecordsPerStage = 1000;       ///< obstacle records of one stage
  static constexpr int kMaxDepth = 16;                           ///< nesting of arrays and objects

  /// True when `data` is present, is a JSON object and has the member `key`.
  static bool JsonDataContainsKey(const nlohmann::json* data, std::string_view key);

  /// Reads an obstacle file into `ltStage`, one list per stage appended before the stage is
  /// parsed, so a failure in stage i leaves i + 1 new lists (the last one possibly partial).
  /// A stage's text after its first complete array is not read; when that text holds more than
  /// blanks and closing brackets (a stray bracket, blanks or line breaks between stages), the
  /// read still succeeds and `unread`, if given and still empty, says where and what.
  [[nodiscard]] static bool ReadObstacles(std::string_view text, std::vector<std::vector<Item>>& ltStage,
                                          std::string* error, std::string* unread = nullptr);

  /// Reads a wall-height file, appending `Item2(position, height)` per element; logs
  /// "ltWallHeight aaaaaaaaaaaaaaaaaaaa==" with each value's text. Text after the array is not
  /// read, and noted in `unread` as for the obstacle file.
  [[nodiscard]] static bool ReadWallHeights(std::string_view text, std::vector<Item2>& ltStage2, std::string* error,
                                            std::string* unread = nullptr);

  /// Reads the balance file's first entry into `balance`, which is left unchanged on a failure.
  /// Its optional "iCycleStage", the number of stages that play cycles through, is a whole
  /// number from 1 to kMaxStages (3 when absent); other keys that it does not know are ignored.
  /// logs "jsonString2==" with the whole text first and "iAxeAttackPower==" with axe 3's power last.
  [[nodiscard]] static bool ReadBalance(std::string_view text, Balance& balance, std::string* error);

  /// The compact obstacle file for `ltStage`; none (with `error` set) if a real is not finite
  /// or past a float's range, since such a file could not be read back.
  [[nodiscard]] static std::optional<std::string> WriteObstacles(const std::vector<std::vector<Item>>& ltStage,
                                                                 std::string* error);

  /// The compact wall-height file for `ltStage2`; none (with `error` set) if a height is not
  /// finite or past a float's range.
  [[nodiscard]] static std::optional<std::string> WriteWallHeights(const std::vector<Item2>& ltStage2,
                                                                   std::string* error);
};
