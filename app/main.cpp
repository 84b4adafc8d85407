#include <array>
#include <cstdio>
#include <cstdlib>

#include <CLI/CLI.hpp>

#include "app/Application.h"
#include "engine/core/Memory.h"
#include "platform/screen/ScreenShape.h"

int main(int argc, char** argv) {
  eng::KeepFreedMemory();
  CLI::App cli{"Wallfall: fall down the wall, dodge the saws, chop the giant's tree."};
  AppOptions options;
  std::uint32_t seed = 0;
  std::string screen, safeArea;
  cli.add_flag("--headless", options.bHeadless, "Run without a window: silent audio, fixed frame time");
  cli.add_option("--frames", options.iFrames, "Frames to run (headless default 600; a window runs until closed)")
      ->check(CLI::NonNegativeNumber);
  cli.add_option("--data-dir", options.dataDir, "Data folder (resources, and where stage files are written)");
  cli.add_option("--user-dir", options.userDir, "Folder of the saved progress (default: the XDG data home)");
  auto* seedOption = cli.add_option("--seed", seed, "Seed of the run's random generator");
  cli.add_option("--input", options.inputScript, "Input script (one event a line)")->check(CLI::ExistingFile);
  cli.add_option("--record", options.recordPath, "Write the session as an input script (frame times and seed)");
  cli.add_flag("--autoplay", options.bAutoplay, "Let the bot play (it uses the same input a person does)");
  cli.add_option("--stages", options.iStages, "Stages the bot plays (headless default 3)")->check(CLI::NonNegativeNumber);
  cli.add_option("--screenshot", options.screenshot, "Write a PNG of the last frame (use with --frames)");
  cli.add_option("--demo", options.demo, "Run a demonstration scene instead of the game: platform, sound (the sound test panel), localization, console (the debug console), or pool (the pool demonstration panel)");
  cli.add_option("--screen", screen, "Simulated phone screen, WxH pixels");
  cli.add_option("--safe-area", safeArea, "Simulated safe area, X,Y,W,H pixels");
  CLI11_PARSE(cli, argc, argv);
  if (*seedOption) options.seed = seed;
  if (!screen.empty() && std::sscanf(screen.c_str(), "%dx%d", &options.iScreenWidth, &options.iScreenHeight) != 2) {
    std::fprintf(stderr, "--screen wants WxH, e.g. 1080x1920\n");
    return 2;
  }
  if (!safeArea.empty()) {
    std::array<float, 4> a{};
    if (std::sscanf(safeArea.c_str(), "%f,%f,%f,%f", &a[0], &a[1], &a[2], &a[3]) != 4) {
      std::fprintf(stderr, "--safe-area wants X,Y,W,H, e.g. 0,60,750,1214\n");
      return 2;
    }
    options.safeArea = a;
  }
  ScreenShape shape;
  if (!screen.empty()) shape = {options.iScreenWidth, options.iScreenHeight, {}};
  shape.safeArea = options.safeArea;
  if (const std::string problem = shape.Problem(); !problem.empty()) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    return 2;
  }
  if (!options.screenshot.empty() && options.iFrames < 0) options.iFrames = 60;
  return RunApp(options);
}
