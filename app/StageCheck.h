#pragma once
/// The beatability check: the bot plays a stage in a headless world of its own, once per seed,
/// and says whether it could be won and, if not, why and where it ended.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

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

  /// A copy of the lists and balance that `data` holds.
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

/// How a check run plays: the frame time of its world.
struct StageCheckPlay {
  float fFrameTime = 1.0f / 60.0f;  // = 1/60  // game seconds a frame, as a headless run
};

/// Plays stage `stage` of `data` once with the bot, seeded with `seed`, in a world made for the
/// purpose and destroyed before the call returns. A world that already runs (the editor's) is
/// neither seen nor changed: not its scene, its managers, the stage files or the saved progress.
/// Takes well under a second of real time for a shipped stage.
StageCheckOutcome CheckStage(const StageCheckData& data, int stage, std::uint32_t seed,
                             const StageCheckPlay& play = {});

/// CheckStage with the seeds 1 to `seeds`, in that order.
std::vector<StageCheckOutcome> CheckStageSeeds(const StageCheckData& data, int stage, int seeds);

/// The editor panel's text for the runs of one stage, numbered as the panel numbers it and as
/// the game shows it: "check stage 2 (STAGE 3 in play): seed 1 WIN, seed 2 FAIL saw at 162.6,
/// seed 3 WIN: beatable" (or "not beatable" when no seed won).
std::string StageCheckPanelText(const std::vector<StageCheckOutcome>& outcomes);

/// Gives the editor of `world`'s game scene its CHECK: `Maptools::stageCheck` runs the stage on
/// the wall, as the lists hold it now, with three seeds and answers with StageCheckPanelText.
/// Set once the scene holder exists, whenever the game scene is loaded.
void AttachEditorStageCheck(eng::World& world);

/// Reads the data folder's stage files and balance as the game does at start-up; none when they
/// cannot be read whole, with the load's error line in `error`.
std::optional<StageCheckData> LoadStageCheckData(std::string* error);

/// The `--check-stages` command on the current data folder: every stage with `seeds` seeds, one
/// line per run and a summary on standard output. Returns the exit code: 0 when every stage was
/// won by some seed, 1 when a stage was won by none, 2 when the files cannot be read.
int RunStageCheckCommand(int seeds);
