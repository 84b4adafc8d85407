#include "app/Application.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <cstdio>
#include <thread>

#include <fmt/format.h>

#include "app/Autoplay.h"
#include "app/DemoScene.h"
#include "app/StageCheck.h"
#include "editor/EditorScene.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/FramePacer.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/device/Device.h"
#include "engine/gui/GuiSystem.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/InputScript.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screenshot.h"
#include "engine/render/Window.h"
#include "engine/scene/World.h"
#include "engine/storage/Preferences.h"
#include "engine/storage/UserDir.h"
#include "engine/ui/EventSystem.h"
#include "framework/scenes/LoadingScene.h"
#include "framework/scenes/SceneManager.h"
#include "game/DataMgr.h"
#include "game/GameManager.h"
#include "game/GameRun.h"
#include "game/GameScene.h"
#include "platform/reporting/ReportingService.h"

namespace {

struct Session {
  std::optional<eng::InputScript> script;
  std::unique_ptr<Autoplay> bot;
  std::optional<eng::InputRecorder> recorder;
  std::uint64_t seed = 1;
  int iWon = 0, iLost = 0;
};

// A stage the bot cannot finish in this much game time is stuck.
constexpr double kStuckSeconds = 240;

int RunChosen(const AppOptions& options);

/// Starts the run's log file in the user folder; without one the terminal keeps every line.
void OpenRunLog(const eng::UserDir& userDir) {
  std::string error;
  if (const std::optional<std::filesystem::path> folder = userDir.Get()) {
    if (eng::Log::OpenRunFile(*folder, eng::Log::kKeptRuns, &error)) return;
  } else {
    error = "no user folder";
  }
  eng::Log::Warning("log: no log file (" + error + "); the terminal shows every line");
}

/// Loads the input script and picks the seed; false when the script is unusable.
bool PrepareSession(const AppOptions& options, Session& session) {
  if (options.bAutoplay && !options.inputScript.empty()) {
    eng::Log::Error("--autoplay and --input both give the input: choose one");
    return false;
  }
  if (options.bAutoplay) {
    session.bot = std::make_unique<Autoplay>();
    session.bot->onStageEnd = [&session](const AutoplayResult& r) {
      std::printf("%s\n", r.Line().c_str());
      std::fflush(stdout);
      (r.bWon ? session.iWon : session.iLost)++;
    };
  }
  if (!options.inputScript.empty()) {
    std::string error;
    session.script = eng::InputScript::Load(options.inputScript, &error);
    if (!session.script) {
      eng::Log::Error(error);
      return false;
    }
  }
  session.seed = options.seed.value_or(session.script && session.script->Seed() ? *session.script->Seed() : 1u);
  if (!options.recordPath.empty()) {
    session.recorder.emplace();
    session.recorder->Begin(static_cast<std::uint32_t>(session.seed));
  }
  return true;
}

/// Opens the player's saved progress in the user's folder into `store` (which stays in memory
/// when it cannot be opened).
void OpenProgressStore(const AppOptions& options, eng::Preferences& store) {
  if (auto path = eng::UserDir(options.userDir).PreferencesPath()) {
    (void)store.Open(*path);  // a failure is logged, and the store stays in memory
    return;
  }
  eng::Log::Warning("no user folder: progress is kept in memory only");
}

/// Everything a run needs before its first frame, window or not. `store` outlives the world.
void SetUpWorld(eng::World& world, const AppOptions& options, Session& session, eng::Preferences& store,
                eng::AudioMode audio) {
  // A bot run, a replay and a recording start at the first stage and leave the reached stage
  // alone: the same seed (or script) must give the same run wherever the player has got to.
  // The bot and a replay answer nothing for the person whose folder this is.
  SetUpGameWorld(world, options, store, !session.bot && !session.script && !session.recorder,
                 session.bot ? RunOrigin::Bot : session.script ? RunOrigin::Replay : RunOrigin::Player, audio);
}

const char* StartScene(const AppOptions& options) {
  return options.demo.empty() ? kGameSceneName : DemoSceneName(options.demo);
}

/// Feeds the session's input from the next frame on, which is the run's frame 0.
void StartInput(eng::World& world, Session& session) {
  if (session.script) {
    const eng::InputScript* script = &*session.script;
    const std::int64_t first = world.FrameCount() + 1;
    world.SetInputFeeder([script, first](std::int64_t frame, eng::Input& input) {
      script->Feed(static_cast<int>(frame - first), input);
    });
  }
  if (session.bot) {
    Autoplay* bot = session.bot.get();
    world.SetInputFeeder([bot, &world](std::int64_t, eng::Input& input) { bot->Feed(world, input); });
  }
}

/// Brings up the start scene. A demonstration is made at once; the game comes through the
/// loading scene, whose frames (drawn in a window, `window` null headless) belong to no run:
/// the clock restarts as the game scene is made, so that the game is made at time 0 and the
/// run's frame 0 is its first frame, as input scripts, recordings and frame counts take it. False for an unknown
/// scene; a window closed while loading ends the launch early.
bool Launch(eng::World& world, const AppOptions& options, eng::Window* window, bool fixedTime) {
  const char* scene = StartScene(options);
  if (!options.demo.empty()) return world.LoadSceneNow(scene);
  if (!world.HasScene(scene)) {
    eng::Log::Error(std::string("unknown scene: ") + scene);
    return false;
  }
  Tallwick::SceneManager* manager = Tallwick::SceneManager::Instance();
  if (!manager) return false;
  world.RestartClockWhenMade(scene);
  manager->LoadScene(scene);
  auto last = std::chrono::steady_clock::now();
  while (world.ActiveSceneName() != scene) {
    if (window && !window->PumpEvents(world.GetInput())) break;
    const auto now = std::chrono::steady_clock::now();
    const float measured = std::chrono::duration<float>(now - last).count();
    last = now;
    world.Step(fixedTime || !window ? world.Settings().fixedFrameTime
                                    : std::clamp(measured, 1e-4f, world.Settings().maxFrameTime));
  }
  return true;
}

/// True when a bot run has played all its stages; sets `stuck` when a stage never ends.
bool BotDone(const Session& session, const eng::World& world, int stages, bool& stuck) {
  if (!session.bot) return false;
  if (session.bot->StageSeconds(world) > kStuckSeconds) {
    eng::Log::Error(fmt::format("autoplay: stage {} did not end in {} s of game time", session.bot->StagesDone() + 1,
                                kStuckSeconds));
    stuck = true;
    return true;
  }
  return stages >= 0 && session.bot->StagesDone() >= stages;
}

/// One frame, recorded when a recording runs. `frame` counts from 0 as scripts do.
void StepFrame(eng::World& world, Session& session, int frame, float dt) {
  world.Step(dt);
  if (session.recorder) session.recorder->RecordFrame(frame, dt, world.GetInput().FrameEvents());
}

bool SaveRecording(const AppOptions& options, Session& session, int frames) {
  if (!session.recorder) return true;
  session.recorder->End(frames - 1);
  std::string error;
  if (!session.recorder->Save(options.recordPath, &error)) {
    eng::Log::Error("recording not written: " + error);
    return false;
  }
  eng::Log::Summary("recording: " + options.recordPath);
  return true;
}

void PrintBotSummary(const Session& session) {
  if (!session.bot) return;
  // Tests and tools/web/test.sh match this line.
  std::printf("autoplay: %d won, %d lost\n", session.iWon, session.iLost);
  std::fflush(stdout);
}

float FrameTime(const Session& session, int frame, float fallback) {
  return session.script ? static_cast<float>(session.script->FrameTime(frame, fallback)) : fallback;
}

// The game phase in words, for the summary line.
const char* GameStateWords(int state) {
  switch (state) {
    case GAMESTATE::INTRO: return "waiting for the first tap";
    case GAMESTATE::IDLE: return "waiting for the tap to start";
    case GAMESTATE::PLAY: return "falling";
    case GAMESTATE::LANDING: return "chopping";
    case GAMESTATE::RESULT: return "stage won";
    case GAMESTATE::FAIL: return "stage failed";
    default: return "in an unknown phase";
  }
}

void PrintSummary(eng::World& world, int frames, std::uint64_t seed) {
  eng::Log::Summary(fmt::format("run: {} frames, {:.2f} s of game time, seed {}", frames, world.Time(), seed));
  // A demonstration scene has neither a stage nor the game's data.
  const DataMgr* data = DataMgr::Of(world);
  if (const GameManager* gm = GameManager::Of(world); gm && data) {
    // The stage count goes on past the files' last stage, whose records are played again.
    eng::Log::Summary(fmt::format("run: ended on stage {} (stage {} of the stage files), {}, {} stars, axe {} of 3 upgrades",
                                  gm->iCurStage + 1, gm->EffectiveStage() + 1, GameStateWords(data->iGameState),
                                  gm->iGetStarCount, gm->iAxeIndex));
  }
  if (data) {
    eng::Log::Summary(fmt::format("run: the stage files hold {} stages and {} wall heights; axe powers {} {} {} {}",
                               data->ltStage.size(), data->ltStage2.size(), data->iAxeAttackPower[0],
                               data->iAxeAttackPower[1], data->iAxeAttackPower[2], data->iAxeAttackPower[3]));
  }
}

/// A headless run cannot be looked at, so stage files that did not load (or disagree), which
/// would leave its result meaningless, end it with an error.
bool StageFilesLoaded(eng::World& world) {
  const DataMgr* data = DataMgr::Of(world);  // none in a demonstration scene
  if (!data || data->stageLoadError.empty()) return true;
  eng::Log::Error("run: stopped before the first frame, the stage files cannot be played as loaded: " +
                  data->stageLoadError);
  return false;
}

/// True unless the input script named handlers or fields that nothing in the scenes has.
bool ScriptTargetsFound(eng::World& world, const Session& session) {
  if (!session.script) return true;
  const int unknown = eng::EventSystem::Of(world).UnknownScriptTargets();
  if (unknown == 0) return true;
  eng::Log::Error(fmt::format("run: {} event(s) of the input script named a UI handler or input field that does not "
                              "exist (the lines are above); the run failed",
                              unknown));
  return false;
}

int RunHeadless(const AppOptions& options, Session& session) {
  eng::Preferences store;  // outlives the world
  OpenProgressStore(options, store);
  eng::WorldSettings settings;
  settings.seed = session.seed;
  eng::World world(settings);
  SetUpWorld(world, options, session, store, eng::AudioMode::Silent);
  if (!Launch(world, options, nullptr, true)) return 2;
  if (!StageFilesLoaded(world)) return 1;
  StartInput(world, session);
  // A bot run goes on until its stages are played; otherwise a fixed number of frames.
  const int stages = options.iStages >= 0 ? options.iStages : 3;
  int total = options.iFrames >= 0 ? options.iFrames : (session.bot ? -1 : 600);
  if (options.iFrames < 0 && session.script) total = session.script->LastFrame() + 1;
  int frames = 0;
  bool stuck = false;
  // The network demonstration talks to a real server, which answers in real time: its frames
  // keep to the clock instead of running as fast as they can.
  const bool realTime = options.demo == "net";
  auto frameStart = std::chrono::steady_clock::now();
  for (; (total < 0 || frames < total) && !world.QuitRequested(); ++frames) {
    if (BotDone(session, world, stages, stuck)) break;
    const float dt = FrameTime(session, frames, world.Settings().fixedFrameTime);
    StepFrame(world, session, frames, dt);
    if (realTime) {
      frameStart += std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<float>(dt));
      std::this_thread::sleep_until(frameStart);
    }
  }
  PrintSummary(world, frames, session.seed);
  PrintBotSummary(session);
  world.Quit();
  const bool saved = SaveRecording(options, session, frames);
  if (stuck) return 3;
  return saved && ScriptTargetsFound(world, session) ? 0 : 1;
}

int RunWindowed(const AppOptions& options, Session& session) {
  eng::WindowSettings windowSettings;
  // A screenshot run with a frame count draws offscreen-sized and exits; keep it hidden.
  windowSettings.bHidden = !options.screenshot.empty();
  if (options.iScreenWidth > 0 && options.iScreenHeight > 0) {
    windowSettings.iGameWidth = options.iScreenWidth;
    windowSettings.iGameHeight = options.iScreenHeight;
  }
  if (!options.screenshot.empty()) {
    // A picture of the game screen's own size, with a display or without one.
    windowSettings.iWidth = windowSettings.iGameWidth;
    windowSettings.iHeight = windowSettings.iGameHeight;
  }
  // A run to look at wants a display; one that cannot be reached gives an invisible window
  // that would run until killed. A screenshot is drawn offscreen when there is no display.
  windowSettings.bNeedsDisplay = options.screenshot.empty();
  // A shown window chooses its 3D view's multisampling and resolution from its frame times
  // (its own framebuffer then has no samples); a screenshot draws as it always has.
  const bool adaptive = options.screenshot.empty();
  if (adaptive) windowSettings.iMsaaSamples = 0;
  std::string error;
  std::unique_ptr<eng::Window> window = eng::Window::Open(windowSettings, &error);
  if (!window) {
    if (!options.screenshot.empty()) {
      eng::Log::Error("no window: " + error + "; the screenshot cannot be drawn");
      return 1;
    }
    eng::Log::Warning("no window: " + error + "; running headless instead");
    return RunHeadless(options, session);
  }
  eng::Preferences store;  // outlives the world
  OpenProgressStore(options, store);
  eng::WorldSettings settings;
  settings.seed = session.seed;
  eng::World world(settings);
  SetUpWorld(world, options, session, store, eng::AudioMode::Real);
  eng::Device::Of(world).AttachWindow(window.get());
  auto& renderSystem = world.AddSystem<eng::RenderSystem>(world, *window);
  if (adaptive) {
    renderSystem.SetAdaptiveQuality(
        {options.iMsaa, options.fRenderScale, eng::FramePacer::PeriodFor(window->RefreshRate())});
  }
  eng::GuiSystem::Of(world);
  // A fixed frame time keeps scripted and screenshot runs reproducible; otherwise the clock.
  const bool fixedTime = session.script || !options.screenshot.empty();
  if (!Launch(world, options, window.get(), fixedTime)) return 2;
  StartInput(world, session);
  const int total = options.iFrames;
  // Paced to the display's refresh (60 Hz when it does not say), whether or not the swap waits
  // for it; a screenshot run is hidden and wants its frames at once.
  eng::FramePacer pacer(options.screenshot.empty() ? eng::FramePacer::PeriodFor(window->RefreshRate()) : 0.0);
  if (pacer.Period() > 0) {
    eng::Log::Info(fmt::format("frames paced at {:.0f} Hz{}", 1 / pacer.Period(),
                               window->Vsync() ? ", vertical sync on" : ", no vertical sync"));
  } else {
    eng::Log::Info("frames not paced: a screenshot run draws its frames one after another at once");
  }
  auto last = std::chrono::steady_clock::now();
  int frames = 0;
  bool screenshotOk = true;
  bool stuck = false;
  while (!world.QuitRequested() && (total < 0 || frames < total) && !BotDone(session, world, options.iStages, stuck)) {
    if (!window->PumpEvents(world.GetInput())) break;
    const auto now = std::chrono::steady_clock::now();
    float dt = std::chrono::duration<float>(now - last).count();
    last = now;
    dt = fixedTime ? FrameTime(session, frames, world.Settings().fixedFrameTime)
                   : std::clamp(dt, eng::InputScript::kMinFloatDt, world.Settings().maxFrameTime);
    const bool lastFrame = total >= 0 && frames + 1 == total;
    if (lastFrame && !options.screenshot.empty()) {
      eng::RenderSystem::Of(world)->RequestCapture([&](const eng::Bitmap& image) {
        std::string why;
        if (eng::IsBlankBitmap(image)) {
          // Written anyway so that the blank picture can be looked at.
          (void)image.SavePng(options.screenshot, &why);
          eng::Log::Error("screenshot is blank (one colour): " + options.screenshot);
          screenshotOk = false;
        } else if (!image.SavePng(options.screenshot, &why)) {
          eng::Log::Error("screenshot failed: " + why);
          screenshotOk = false;
        } else {
          eng::Log::Summary("screenshot: " + options.screenshot);  // tests match this line
        }
      });
    }
    StepFrame(world, session, frames, dt);
    ++frames;
    const double end = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    if (const double wait = pacer.WaitAfterFrame(end); wait > 0) {
      std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    }
  }
  PrintSummary(world, frames, session.seed);
  PrintBotSummary(session);
  world.Quit();
  const bool saved = SaveRecording(options, session, frames);
  if (stuck) return 3;
  return screenshotOk && saved ? 0 : 1;
}

}  // namespace

int RunApp(const AppOptions& options) {
  OpenRunLog(eng::UserDir(options.userDir));
  eng::Log::Info("data folder: " + options.dataDir);
  const int code = RunChosen(options);
  if (const auto path = eng::Log::RunFilePath()) eng::Log::Summary("log: " + path->string());
  eng::Log::CloseRunFile();
  return code;
}

namespace {

int RunChosen(const AppOptions& options) {
  if (options.bCheckStages) return RunStageCheckCommand(options.dataDir, options.iSeeds);
  Session session;
  if (!PrepareSession(options, session)) return 2;
  if (!options.demo.empty() && !DemoSceneName(options.demo)) {
    eng::Log::Error("unknown demo: " + options.demo + " (known: platform, sound, localization, console, pool, net)");
    return 2;
  }
  // The world's reporting stops with it; undelivered events stay in the outbox for the next run.
  return options.bHeadless ? RunHeadless(options, session) : RunWindowed(options, session);
}

}  // namespace

void SetUpGameWorld(eng::World& world, const AppOptions& options, eng::Preferences& store, bool bUseReachedStage,
                    RunOrigin origin, eng::AudioMode audio) {
  eng::Resources::Of(world).SetDataDir(options.dataDir);
  GameRun& run = GameRun::Of(world);
  run.SetPreferences(&store);
  run.SetUseReachedStage(bUseReachedStage);
  // The privacy check runs before any scene: reporting starts only where it allows.
  ReportingSettings reporting = ReportingSettings::FromEnvironment(eng::UserDir(options.userDir));
  reporting.origin = origin;
  ReportingService::Of(world).Launch(store, std::move(reporting));
  eng::Device& device = eng::Device::Of(world);
  if (options.iScreenWidth > 0 && options.iScreenHeight > 0) {
    device.SetSimulatedScreen(options.iScreenWidth, options.iScreenHeight);
  }
  if (options.safeArea) {
    const auto& a = *options.safeArea;
    device.SetSafeArea(a[0], a[1], a[2], a[3]);
  }
  // The scenes load their own clips; this only picks the output.
  eng::AudioSystem::Of(world, audio);
  eng::EventSystem::Of(world);
  RegisterGameScenes(world, EditorSceneHooks());  // the game scene with the level editor
  AttachEditorStageCheck(world);  // the editor's CHECK
  RegisterDemoScenes(world);
  Tallwick::RegisterLoadingScene(world);  // the scene that scene changes pass through
}
