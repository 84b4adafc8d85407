#include "app/StageCheck.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include <fmt/format.h>

#include "app/Autoplay.h"
#include "editor/EditorScene.h"
#include "editor/MaptoolsEditor.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/scene/World.h"
#include "engine/ui/EventSystem.h"
#include "game/DataMgr.h"
#include "game/GameRun.h"
#include "game/GameScene.h"
#include "game/GameServices.h"
#include "game/Maptools.h"
#include "game/StageBounds.h"

namespace {

// A run that has not reached a result in this much game time counts as a failure: the bot
// cannot finish the stage (a stage that never ends is not beatable either).
constexpr double kStuckSeconds = 240;
// Game time before the first tap (the scene's first frames, the bot's look at the screen).
constexpr double kSecondsToStart = 10;

/// Services that report nothing: a bot's run is no player's session.
class QuietServices : public GameServices {
 public:
  using GameServices::GameServices;
  void InitializeAnalytics() override {}
  bool IsAttributionInitialized() const override { return true; }
  void InitializeAttribution() override {}
};

/// A world for the check, on the data folder `dataDir`: its run keeps the counters in a store
/// of its own in memory (the default), leaves the reached stage alone and reports nothing.
std::unique_ptr<eng::World> MakeCheckWorld(const std::filesystem::path& dataDir, eng::WorldSettings settings = {}) {
  auto world = std::make_unique<eng::World>(settings);
  eng::Resources::Of(*world).SetDataDir(dataDir);
  GameRun& run = GameRun::Of(*world);
  run.SetUseReachedStage(false);
  run.SetServices(std::make_unique<QuietServices>(*world));
  return world;
}

/// Puts `stage` of `data` into the check world's DataMgr as its only stage, before the first
/// frame builds stage 0.
void UseOnlyStage(DataMgr& target, const StageCheckData& data, int stage) {
  const auto s = static_cast<std::size_t>(stage);
  target.ltStage = {data.ltStage[s]};
  target.stageObstacles.assign(1, {});
  target.ltStage2 = {Item2(0, data.ltStage2[s].ltWallHeight)};
  target.fGetStarAxeMount = data.balance.fGetStarAxeMount;
  target.fGetSpecialStarAxeMount = data.balance.fGetSpecialStarAxeMount;
  target.fBranchDamage = data.balance.fBranchDamage;
  target.fSawDamage = data.balance.fSawDamage;
  target.fMonsterHandDamage = data.balance.fMonsterHandDamage;
  target.iAxeAttackPower = data.balance.iAxeAttackPower;
}

}  // namespace

StageCheckData StageCheckData::From(const DataMgr& data) {
  StageCheckData out;
  out.ltStage = data.ltStage;
  out.ltStage2 = data.ltStage2;
  out.balance.fGetStarAxeMount = data.fGetStarAxeMount;
  out.balance.fGetSpecialStarAxeMount = data.fGetSpecialStarAxeMount;
  out.balance.fBranchDamage = data.fBranchDamage;
  out.balance.fSawDamage = data.fSawDamage;
  out.balance.fMonsterHandDamage = data.fMonsterHandDamage;
  out.balance.iAxeAttackPower = data.iAxeAttackPower;
  out.dataDir = eng::Resources::Of(data.GetWorld()).DataDir();
  return out;
}

std::string StageCheckOutcome::Line() const {
  std::string line = fmt::format("check stage {} seed {} {} reason={} game_seconds={:.2f}", iStage + 1, seed,
                                 bWon ? "WIN" : "FAIL", reason, fGameSeconds);
  if (!bWon) line += fmt::format(" height={:.1f}", fHeight);
  return line;
}

StageCheckOutcome CheckStage(const StageCheckData& data, int stage, std::uint32_t seed, const StageCheckPlay& play) {
  StageCheckOutcome outcome;
  outcome.iStage = stage;
  outcome.seed = seed;
  if (stage < 0 || stage >= static_cast<int>(data.ltStage.size()) ||
      stage >= static_cast<int>(data.ltStage2.size())) {
    outcome.reason = "nowall";  // a stage without its wall record cannot be built
    return outcome;
  }
  eng::WorldSettings settings;
  settings.seed = seed;
  std::unique_ptr<eng::World> world = MakeCheckWorld(data.dataDir, settings);
  eng::AudioSystem::Of(*world, eng::AudioMode::Silent);
  eng::EventSystem::Of(*world);
  // Laid out as the application lays the game scene out, editor included: the handles that the
  // check takes and gives back then leave those of the game it runs in as they would be.
  RegisterGameScenes(*world, EditorSceneHooks());

  Autoplay bot(play.skill, seed);
  std::optional<AutoplayResult> result;
  bot.onStageEnd = [&result](const AutoplayResult& r) {
    if (!result) result = r;
  };
  eng::World* w = world.get();
  world->SetInputFeeder([&bot, w](std::int64_t, eng::Input& input) { bot.Feed(*w, input); });
  DataMgr* target = world->LoadSceneNow(kGameSceneName) ? DataMgr::Of(*world) : nullptr;
  if (!target) {
    outcome.reason = "stuck";
    return outcome;
  }
  UseOnlyStage(*target, data, stage);

  while (!result) {
    const double seconds = bot.StageSeconds(*world);
    if (seconds > kStuckSeconds || (seconds == 0 && world->Time() > kSecondsToStart)) {
      outcome.reason = "stuck";
      outcome.fGameSeconds = seconds;
      return outcome;
    }
    world->Step(play.fFrameTime);
  }
  outcome.bWon = result->bWon;
  outcome.reason = result->reason;
  outcome.fGameSeconds = result->fGameSeconds;
  outcome.fHeight = result->fHeight;
  return outcome;
}

std::vector<StageCheckOutcome> CheckStageSeeds(const StageCheckData& data, int stage, int seeds,
                                               const StageCheckPlay& play) {
  std::vector<StageCheckOutcome> out;
  for (int s = 1; s <= seeds; ++s) out.push_back(CheckStage(data, stage, static_cast<std::uint32_t>(s), play));
  return out;
}

bool WinsMostSeeds(const std::vector<StageCheckOutcome>& outcomes) {
  const auto won = std::count_if(outcomes.begin(), outcomes.end(), [](const StageCheckOutcome& o) { return o.bWon; });
  return !outcomes.empty() && 4 * won >= 3 * static_cast<std::ptrdiff_t>(outcomes.size());
}

int StageDifficulty(const StageCheckData& data, int stage, int seeds) {
  for (int level = 1; level <= AutoplaySkill::kLevels; ++level) {
    StageCheckPlay play;
    play.skill = AutoplaySkill::Level(level);
    if (WinsMostSeeds(CheckStageSeeds(data, stage, seeds, play))) return level;
  }
  return AutoplaySkill::kLevels + 1;
}

std::string StageCheckSummaryLine(const std::vector<StageCheckOutcome>& outcomes, int difficulty) {
  const auto won = std::count_if(outcomes.begin(), outcomes.end(), [](const StageCheckOutcome& o) { return o.bWon; });
  const int stage = outcomes.empty() ? 0 : outcomes.front().iStage;
  return fmt::format("check stage {}: {} of {} seeds won difficulty={}", stage + 1, won, outcomes.size(), difficulty);
}

std::string StageCheckPanelText(const std::vector<StageCheckOutcome>& outcomes) {
  if (outcomes.empty()) return "check: no runs";
  // The editor's panel numbers stages from 0, the game from 1: the text gives both.
  const int stage = outcomes.front().iStage;
  std::string text = fmt::format("check stage {} (STAGE {} in play):", stage, stage + 1);
  bool won = false;
  for (std::size_t i = 0; i < outcomes.size(); ++i) {
    const StageCheckOutcome& o = outcomes[i];
    text += fmt::format("{} seed {} ", i == 0 ? "" : ",", o.seed);
    text += o.bWon ? std::string("WIN") : fmt::format("FAIL {} at {:.1f}", o.reason, o.fHeight);
    won = won || o.bWon;
  }
  return text + (won ? ": beatable" : ": not beatable");
}

std::string EditorStageCheckText(const StageCheckData& data, int stage) {
  constexpr int kSeeds = 3;
  return StageCheckPanelText(CheckStageSeeds(data, stage, kSeeds)) +
         fmt::format(", difficulty={}", StageDifficulty(data, stage));
}

std::optional<StageCheckData> LoadStageCheckData(const std::filesystem::path& dataDir, std::string* error) {
  std::unique_ptr<eng::World> world = MakeCheckWorld(dataDir);
  // The creation hook reads the three files, as at the game's start-up.
  DataMgr* data = world->CreateObject("DataMgr")->AddComponent<DataMgr>();
  if (!data->StageFilesWritable()) {
    if (error) *error = data->stageLoadError;
    return std::nullopt;
  }
  return StageCheckData::From(*data);
}

namespace {

/// Runs `work` (the runs of a stage) with the console quiet: the game's milestones of each run
/// would bury the report. Warnings and errors are written once the runs are over.
template <typename Work>
auto Quietly(Work&& work) {
  std::vector<eng::LogLine> lines;
  decltype(work()) result{};
  {
    eng::LogCapture capture;
    eng::Log::SetConsoleEnabled(false);
    result = work();
    eng::Log::SetConsoleEnabled(true);
    lines = capture.Lines();
  }
  for (const eng::LogLine& line : lines) {
    if (line.level != eng::LogLevel::Info) eng::Log::Write(line.level, line.text);
  }
  return result;
}

}  // namespace

namespace {

/// Hands the check to the scene holder of its world, as soon as there is one: the game scene may
/// be loaded at any frame, and again.
class EditorStageCheckHook : public eng::System {
 public:
  explicit EditorStageCheckHook(eng::World& world) : world_(&world) {}

  void OnFrameEnd() override {
    // A world without the game scene, or a game scene without the editor, has no CHECK to give.
    auto* tools = dynamic_cast<MaptoolsEditor*>(Maptools::Of(*world_));
    if (!tools || tools->stageCheck) return;
    tools->stageCheck = [world = world_](int stage) {
      const DataMgr* data = DataMgr::Of(*world);
      if (!data) return std::string("check: no stages");
      return EditorStageCheckText(StageCheckData::From(*data), stage);
    };
  }

 private:
  eng::World* world_;
};

}  // namespace

void AttachEditorStageCheck(eng::World& world) {
  if (!world.GetSystem<EditorStageCheckHook>()) world.AddSystem<EditorStageCheckHook>(world);
}

int RunStageCheckCommand(const std::filesystem::path& dataDir, int seeds) {
  std::string error;
  const std::optional<StageCheckData> data = LoadStageCheckData(dataDir, &error);
  if (!data) {
    std::fprintf(stderr, "check: the stage files cannot be read: %s\n", error.c_str());
    return 2;
  }
  const int stages = static_cast<int>(data->ltStage.size());
  int beatable = 0;
  for (int stage = 0; stage < stages; ++stage) {
    // Records off the wall fail the stage before the bot plays, as the editor's CHECK does:
    // play would not show them where the stage file puts them.
    const double wallHeight = stage < static_cast<int>(data->ltStage2.size())
                                  ? data->ltStage2[static_cast<std::size_t>(stage)].ltWallHeight
                                  : 0.0;
    if (const std::vector<std::string> off =
            StageBounds::RecordsOffWall(data->ltStage[static_cast<std::size_t>(stage)], wallHeight);
        !off.empty() && stage < static_cast<int>(data->ltStage2.size())) {
      std::printf("check stage %d: not beatable, %zu off the wall: %s\n", stage + 1, off.size(),
                  StageBounds::Summary(off).c_str());
      std::fflush(stdout);
      continue;
    }
    bool won = false;
    const auto outcomes = Quietly([&] { return CheckStageSeeds(*data, stage, seeds); });
    for (const StageCheckOutcome& outcome : outcomes) {
      std::printf("%s\n", outcome.Line().c_str());
      won = won || outcome.bWon;
    }
    std::fflush(stdout);
    const int difficulty = Quietly([&] { return StageDifficulty(*data, stage); });
    std::printf("%s\n", StageCheckSummaryLine(outcomes, difficulty).c_str());
    std::fflush(stdout);
    if (won) ++beatable;
  }
  std::printf("check: %d of %d stages beatable\n", beatable, stages);
  std::fflush(stdout);
  return beatable == stages ? 0 : 1;
}
