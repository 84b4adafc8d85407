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
};

/// Runs the application; returns the process exit code.
int RunApp(const AppOptions& options);
