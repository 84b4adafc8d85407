#pragma once
/// The application: command line, the world with the game's scenes, and the frame loop of a
/// headless run.

#include <cstdint>
#include <optional>
#include <string>

/// What the command line asked for.
struct AppOptions {
  bool bHeadless = false;
  int iFrames = 600;              // = 600  // frames of a headless run (10 s of game time)
  std::string dataDir = "data";   // the shipped resources and the application data folder
  std::optional<std::uint32_t> seed;
  std::string inputScript;        // headless input, one event a line
};

/// Runs the game headless: loads the data, runs the frames, prints a summary. Returns the
/// process exit code.
int RunHeadless(const AppOptions& options);
