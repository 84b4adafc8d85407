#pragma once
/// The beatability check: the bot plays a stage in a headless world of its own, once per seed,
/// and says whether it could be won and, if not, why and where it ended.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "game/Item.h"
#include "game/StageFiles.h"

class DataMgr;
namespace eng {
class World;
}  // namespace eng

/// The stages to check and the balance they are played with, as `DataMgr` holds them.
struct StageCheckData {
  std::vector<std::vector<Item>> ltStage;  // per stage, the obstacle records
  std::vector<Item2> ltStage2;             // per stage, the wall record
  StageFiles::Balance balance;
  std::filesystem::path dataDir = "data";  // = "data"  // the data folder the check's worlds read (sounds, texts)

  /// A copy of the lists and balance that `data` holds, with its world's data folder.
  static StageCheckData From(const DataMgr& data);
};

/// How one bot run of one stage ended.
struct StageCheckOutcome {
  int iStage = 0;           // index in the lists; the game shows it as iStage + 1
  std::uint32_t seed = 0;
  bool bWon = false;
  std::string reason;       // "none" (won), "saw", "hand", "time", "stuck" or "nowall"
  double fGameSeconds = 0;  // from the tap to the result
  float fHeight = 0;        // the character's height when the run ended (0 on the ground)

  /// "check stage 1 seed 2 WIN reason=none game_seconds=21.35"; a FAIL adds " height=212.4".
  std::string Line() const;
};

/// How a check run plays: the bot's skill and the frame time of its world.
struct StageCheckPlay {
  float fFrameTime = 1.0f / 60.0f;  // = 1/60  // game seconds a frame, as a headless run
  AutoplaySkill skill;              // = the full bot
};

/// Plays stage `stage` of `data` once with the bot, seeded with `seed`, in a world made for the
/// purpose and destroyed before the call returns. That world has its own managers, keeps the
/// counters in a store of its own in memory, neither reads nor keeps the reached stage, and
/// reports nothing; so a world that already runs (the editor's) is neither seen nor changed:
/// not its scene, its managers, the stage files or the saved progress.
/// Takes well under a second of real time for a shipped stage.
StageCheckOutcome CheckStage(const StageCheckData& data, int stage, std::uint32_t seed,
                             const StageCheckPlay& play = {});

/// CheckStage with the seeds 1 to `seeds`, in that order.
std::vector<StageCheckOutcome> CheckStageSeeds(const StageCheckData& data, int stage, int seeds,
                                               const StageCheckPlay& play = {});

/// Seeds the difficulty plays each skill level with.
inline constexpr int kDifficultySeeds = 12;

/// True when three in four of `outcomes` (or more) are wins: a level that wins only about half
/// the seeds wins by luck, not by skill.
bool WinsMostSeeds(const std::vector<StageCheckOutcome>& outcomes);

/// How hard stage `stage` of `data` is for a person: the lowest skill level (1, a beginner, to
/// AutoplaySkill::kLevels, an expert) that wins most of the seeds 1 to `seeds` (WinsMostSeeds),
/// or kLevels + 1 when no level does. Levels are tried from the lowest up.
int StageDifficulty(const StageCheckData& data, int stage, int seeds = kDifficultySeeds);

/// The summary line of a stage's runs and difficulty: "check stage 1: 3 of 3 seeds won difficulty=2".
std::string StageCheckSummaryLine(const std::vector<StageCheckOutcome>& outcomes, int difficulty);

/// The editor panel's text for the runs of one stage, numbered as the panel numbers it and as
/// the game shows it: "check stage 2 (STAGE 3 in play): seed 1 WIN, seed 2 FAIL saw at 162.6,
/// seed 3 WIN: beatable" (or "not beatable" when no seed won).
std::string StageCheckPanelText(const std::vector<StageCheckOutcome>& outcomes);

/// What the editor's CHECK shows for stage `stage` of `data`: StageCheckPanelText of three seeds
/// with the stage's difficulty after it ("...: beatable, difficulty=2").
std::string EditorStageCheckText(const StageCheckData& data, int stage);

/// Gives the editor of `world`'s game scene its CHECK: `MaptoolsEditor::stageCheck` runs the stage on
/// the wall, as the lists hold it now, and answers with EditorStageCheckText.
/// Set once the scene holder exists, whenever the game scene is loaded.
void AttachEditorStageCheck(eng::World& world);

/// Reads the stage files and balance of the data folder `dataDir` as the game does at start-up;
/// none when they cannot be read whole, with the load's error line in `error`.
std::optional<StageCheckData> LoadStageCheckData(const std::filesystem::path& dataDir, std::string* error);

/// The `--check-stages` command on the data folder `dataDir`: every stage with `seeds` seeds, one
/// line per run, a summary line per stage with its difficulty, and a last summary line on
/// standard output. Returns the exit code: 0 when every stage was
/// won by some seed, 1 when a stage was won by none, 2 when the files cannot be read.
int RunStageCheckCommand(const std::filesystem::path& dataDir, int seeds);
