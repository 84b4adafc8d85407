#pragma once
/// The application: the world with the game's scenes, run in a window or headless.

#include <cstdint>
#include <optional>
#include <array>
#include <string>

/// What the command line asked for.
struct AppOptions {
  bool bHeadless = false;
  int iFrames = -1;                  // = -1  // frames to run; -1: 600 headless, until closed in a window
  std::string dataDir = "data";      // = "data"  // the shipped resources and the application data folder
  std::string userDir;               // where the preferences live (default: the XDG data home)
  std::optional<std::uint32_t> seed;
  std::string inputScript;           // input, one event a line
  std::string recordPath;            // write the session as an input script
  bool bAutoplay = false;            // the bot plays
  int iStages = -1;                  // = -1  // stages the bot plays; -1: 3 headless, endless in a window
  std::string screenshot;            // PNG of the last frame
  std::string demo;                  // a demonstration scene instead of the game ("platform")
  int iScreenWidth = 0, iScreenHeight = 0;  // a simulated phone screen (0: the window's)
  std::optional<std::array<float, 4>> safeArea;
  bool bCheckStages = false;         // the beatability check of every stage instead of a run
  int iSeeds = 3;                    // = 3  // seeds the check plays each stage with
  int iMsaa = -1;                    // = -1 // a window's multisampling samples; -1: chosen from the frame times
  float fRenderScale = 0;            // = 0  // a window's 3D resolution share (0.25 to 1); 0: chosen from the frame times
};

/// Runs the application; returns the process exit code.
int RunApp(const AppOptions& options);

namespace eng {
class World;
class Preferences;
enum class AudioMode;
}  // namespace eng
enum class RunOrigin;

/// Everything a run needs before its first frame, in a window, headless or in a web page: the
/// data and user folders, the progress store `store` (which outlives the world), reporting for
/// a run of `origin`, the simulated screen, sound in `audio` mode, the user interface's events
/// and the game's scenes. `bUseReachedStage`: the run starts at the player's reached stage and
/// keeps it.
void SetUpGameWorld(eng::World& world, const AppOptions& options, eng::Preferences& store, bool bUseReachedStage,
                    RunOrigin origin, eng::AudioMode audio);
