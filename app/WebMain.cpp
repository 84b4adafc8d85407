// The page's run of the game: the command line's options (the page turns its query into them)
// with the browser's frame loop in place of the desktop's. A headless run, the stage check and
// a demonstration run as on the desktop (the bot under node, for instance).
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/Application.h"
#include "app/Autoplay.h"
#include "app/DemoScene.h"
#include "app/StageCheck.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/device/Device.h"
#include "engine/gui/GuiSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"
#include "engine/scene/World.h"
#include "engine/storage/Preferences.h"
#include "engine/storage/UserDir.h"
#include "engine/ui/EventSystem.h"
#include "framework/scenes/LoadingScene.h"
#include "framework/scenes/SceneManager.h"
#include "game/DataMgr.h"
#include "game/GameManager.h"
#include "game/GameScene.h"
#include "game/StageFiles.h"
#include "platform/reporting/ReportingService.h"

#undef RunApp
int RunApp(const AppOptions& options);

namespace {

// A stage the bot cannot finish in this much game time is stuck (as on the desktop).
constexpr double kStuckSeconds = 240;
// The page's storage is written back to the browser this often (and when the page is hidden).
constexpr double kSyncSeconds = 1.0;

struct PageRun {
  AppOptions options;
  std::unique_ptr<eng::Window> window;
  eng::Preferences store;  // before the world, which uses it until it goes
  std::unique_ptr<eng::World> world;
  std::unique_ptr<Autoplay> bot;
  std::uint64_t seed = 1;
  int iWon = 0, iLost = 0;
  bool bPlaying = false;  // past the loading scene
  bool bDone = false;
  int iCssWidth = 0, iCssHeight = 0;  // the canvas's size on the page when last looked at
  bool bFollowScreen = false;         // the game's screen is the canvas (no safe area was given)
  std::chrono::steady_clock::time_point last;
  double fSinceSync = 0;
};

PageRun* gRun = nullptr;

// Writes the page's storage back to the browser's (asynchronously; one write at a time).
void SyncStorage() {
  EM_ASM({
    if (typeof Module.wallfallSync === 'function') Module.wallfallSync();
  });
}

void Finish(PageRun& run) {
  if (run.bDone) return;
  run.bDone = true;
  if (run.bot) {
    std::printf("autoplay: %d won, %d lost\n", run.iWon, run.iLost);
    std::fflush(stdout);
  }
  if (const GameManager* gm = GameManager::Of(*run.world)) {  // none when the game scene never came
    eng::Log::Summary(fmt::format("run: ended on stage {} (stage {} of the stage files), {} stars, axe {} of 3 upgrades",
                                  gm->iCurStage + 1, gm->EffectiveStage() + 1, gm->iGetStarCount, gm->iAxeIndex));
  }
  SyncStorage();
  emscripten_cancel_main_loop();
  EM_ASM({
    if (typeof Module.wallfallFinished === 'function') Module.wallfallFinished();
  });
}

bool BotDone(PageRun& run) {
  if (!run.bot) return false;
  if (run.bot->StageSeconds(*run.world) > kStuckSeconds) {
    eng::Log::Error(fmt::format("autoplay: stage {} did not end in {} s of game time", run.bot->StagesDone() + 1,
                                kStuckSeconds));
    return true;
  }
  return run.options.iStages >= 0 && run.bot->StagesDone() >= run.options.iStages;
}

// Keeps the window (the canvas's drawing buffer) at the canvas's size on the page times the
// device's pixel ratio, and the game's screen at that size, as the page is resized or turned.
void FollowCanvasSize(PageRun& run) {
  double cssWidth = 0, cssHeight = 0;
  if (emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight) != EMSCRIPTEN_RESULT_SUCCESS) return;
  const int width = static_cast<int>(cssWidth + 0.5), height = static_cast<int>(cssHeight + 0.5);
  if (width <= 0 || height <= 0 || (width == run.iCssWidth && height == run.iCssHeight)) return;
  run.iCssWidth = width;
  run.iCssHeight = height;
  run.window->SetSize(width, height);
  const double ratio = emscripten_get_device_pixel_ratio();
  const int screenWidth = static_cast<int>(width * ratio + 0.5), screenHeight = static_cast<int>(height * ratio + 0.5);
  if (run.bFollowScreen && (screenWidth != run.options.iScreenWidth || screenHeight != run.options.iScreenHeight)) {
    run.options.iScreenWidth = screenWidth;
    run.options.iScreenHeight = screenHeight;
    run.window->SetGameAspect(screenWidth, screenHeight);
    eng::Device::Of(*run.world).SetSimulatedScreen(screenWidth, screenHeight);
  }
}

void Frame() {
  PageRun& run = *gRun;
  eng::World& world = *run.world;
  FollowCanvasSize(run);
  if (!run.window->PumpEvents(world.GetInput()) || world.QuitRequested()) {
    Finish(run);
    return;
  }
  const auto now = std::chrono::steady_clock::now();
  const float measured = std::chrono::duration<float>(now - run.last).count();
  run.last = now;
  // A bot run keeps the fixed frame time, so that its lines are the desktop's for the same seed.
  const float dt = run.bot ? world.Settings().fixedFrameTime
                           : std::clamp(measured, 1e-4f, world.Settings().maxFrameTime);
  if (!run.bPlaying) {
    world.Step(dt);
    if (world.ActiveSceneName() == kGameSceneName) {
      run.bPlaying = true;
      if (run.bot) {
        Autoplay* bot = run.bot.get();
        world.SetInputFeeder([bot, &world](std::int64_t, eng::Input& input) { bot->Feed(world, input); });
      }
      EM_ASM({
        if (typeof Module.wallfallFirstFrame === 'function') Module.wallfallFirstFrame();
      });
    }
    return;
  }
  if (BotDone(run)) {
    Finish(run);
    return;
  }
  world.Step(dt);
  run.fSinceSync += measured;
  if (run.fSinceSync >= kSyncSeconds) {
    run.fSinceSync = 0;
    SyncStorage();
  }
}

int RunPage(const AppOptions& options) {
  if (!options.inputScript.empty() || !options.recordPath.empty() || !options.screenshot.empty() ||
      !options.demo.empty()) {
    eng::Log::Error("the page plays the game or lets the bot play; input scripts, recordings, screenshots and "
                    "demonstrations run headless (--headless) or on the desktop");
    return 2;
  }
  auto run = std::make_unique<PageRun>();
  run->options = options;
  run->seed = options.seed.value_or(1u);
  // A safe area belongs to the screen it was measured on; without one the screen follows the canvas.
  run->bFollowScreen = !options.safeArea;
  eng::WindowSettings windowSettings;
  if (options.iScreenWidth > 0 && options.iScreenHeight > 0) {
    windowSettings.iGameWidth = options.iScreenWidth;
    windowSettings.iGameHeight = options.iScreenHeight;
  }
  std::string error;
  run->window = eng::Window::Open(windowSettings, &error);
  if (!run->window) {
    eng::Log::Error("no WebGL 2 canvas: " + error);
    return 1;
  }
  if (options.bAutoplay) {
    run->bot = std::make_unique<Autoplay>();
    PageRun* r = run.get();
    run->bot->onStageEnd = [r](const AutoplayResult& result) {
      std::printf("%s\n", result.Line().c_str());
      std::fflush(stdout);
      (result.bWon ? r->iWon : r->iLost)++;
    };
  }
  eng::WorldSettings settings;
  settings.seed = run->seed;
  run->world = std::make_unique<eng::World>(settings);
  eng::World& world = *run->world;

  if (auto path = eng::UserDir(options.userDir).PreferencesPath(); !path || !run->store.Open(*path)) {
    eng::Log::Warning("no user folder: progress is kept in memory only");
  }
  // A bot run starts at the first stage and leaves the reached stage alone, as on the desktop,
  // unless the page asks that its stages count as the player's (?autoplay&progress); it answers
  // nothing for the person whose storage this is.
  const char* botProgress = std::getenv("WALLFALL_PAGE_BOT_PROGRESS");
  SetUpGameWorld(world, options, run->store, !run->bot || (botProgress && *botProgress == '1'),
                 run->bot ? RunOrigin::Bot : RunOrigin::Player, eng::AudioMode::Real);
  eng::Device& device = eng::Device::Of(world);
  device.AttachWindow(run->window.get());
  world.AddSystem<eng::RenderSystem>(world, *run->window);
  eng::GuiSystem::Of(world);
  Tallwick::SceneManager* manager = Tallwick::SceneManager::Instance();
  if (!manager) return 1;
  world.RestartClockWhenMade(kGameSceneName);
  manager->LoadScene(kGameSceneName);
  run->last = std::chrono::steady_clock::now();
  gRun = run.release();
  // Runs from the browser's animation frames; main returns to the browser at once.
  emscripten_set_main_loop(Frame, 0, 1);
  return 0;
}

}  // namespace

/// What the page's tests read of the game, as JSON: the game state, the stage of the run, the
/// reached stage and the first launch's values as stored, the screen and its safe area, the
/// device's language, and the character's position.
extern "C" EMSCRIPTEN_KEEPALIVE const char* WallfallPageState() {
  static std::string text;
  nlohmann::json state = nlohmann::json::object();
  if (const DataMgr* data = gRun ? DataMgr::Of(*gRun->world) : nullptr) {
    state["gameState"] = data->iGameState;
    state["reachedStage"] = data->iReachedStage;
  }
  if (gRun) {
    const eng::Preferences& store = gRun->store;
    nlohmann::json stored = nlohmann::json::object();
    for (const char* key : {DataMgr::kReachedStageKey, "biFirstGame", "iMyCoin", "iMyJewel", "iMyExp"}) {
      if (store.HasKey(key)) stored[key] = store.GetInt(key);
    }
    state["stored"] = stored;
    eng::Device& device = eng::Device::Of(*gRun->world);
    const eng::ViewRect safe = device.SafeArea();
    state["screen"] = {device.ScreenWidth(), device.ScreenHeight()};
    state["language"] = device.LanguageCode();
    state["safeArea"] = {safe.x, safe.y, safe.width, safe.height};
  }
  if (const GameManager* gm = gRun ? GameManager::Of(*gRun->world) : nullptr) {
    state["curStage"] = gm->iCurStage;
    const eng::Object* editor = gm->canvasEdit.Get();
    state["editor"] = editor && editor->ActiveInHierarchy();
    if (const eng::Object* player = gm->player.Get()) {
      state["player"] = {player->Position().x, player->Position().y, player->Position().z};
    }
  }
  text = state.dump();
  return text.c_str();
}

/// Queues a user-interface action as an input script's `ui` line does: the element bound to
/// `handler` (with `arg`, when not empty) is clicked in the next frame. The page's own controls
/// and its tests reach the game's buttons so.
extern "C" EMSCRIPTEN_KEEPALIVE void WallfallPageUiAction(const char* handler, const char* arg) {
  if (!gRun || !handler) return;
  std::optional<std::string> argument;
  if (arg && *arg) argument = arg;
  gRun->world->GetInput().QueueUiAction(handler, argument);
}

/// Why the stage file pair `obstacles` (ItemData.json) and `heights` (levelinfo.json) would not
/// load as the game loads it, or an empty text when it would: both files read whole and hold
/// as many stages.
extern "C" EMSCRIPTEN_KEEPALIVE const char* WallfallPageCheckStagePair(const char* obstacles, const char* heights) {
  static std::string reason;
  reason.clear();
  std::vector<std::vector<Item>> stages;
  std::vector<Item2> walls;
  std::string error, unread;
  if (!obstacles || !heights) {
    reason = "two files are needed: ItemData.json and levelinfo.json";
  } else if (std::string_view(obstacles).size() > StageFiles::kMaxFileBytes ||
             std::string_view(heights).size() > StageFiles::kMaxFileBytes) {
    reason = "a stage file is larger than " + std::to_string(StageFiles::kMaxFileBytes) + " bytes";
  } else if (!StageFiles::ReadObstacles(obstacles, stages, &error, &unread)) {
    reason = "ItemData.json: " + error;
  } else if (!StageFiles::ReadWallHeights(heights, walls, &error, &unread)) {
    reason = "levelinfo.json: " + error;
  } else if (!unread.empty()) {
    reason = unread;
  } else if (stages.size() != walls.size()) {
    reason = "the stage files disagree: ItemData.json has " + std::to_string(stages.size()) +
             " stages and levelinfo.json has " + std::to_string(walls.size());
  } else if (stages.empty()) {
    reason = "the stage files hold no stage";
  }
  return reason.c_str();
}

/// The command line's run, given the page's loop where a window would open.
int WallfallWebRunApp(const AppOptions& options) {
  if (options.bHeadless || options.bCheckStages || !options.demo.empty()) return RunApp(options);
  return RunPage(options);
}
#endif  // __EMSCRIPTEN__
