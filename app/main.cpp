#include <cstdlib>

#include <CLI/CLI.hpp>

#include "app/Application.h"

int main(int argc, char** argv) {
  CLI::App cli{"Wallfall: fall down the wall, dodge the saws, chop the giant's tree."};
  AppOptions options;
  std::uint32_t seed = 0;
  cli.add_flag("--headless", options.bHeadless, "Run without a window, with a fixed frame time");
  cli.add_option("--frames", options.iFrames, "Frames to run headless")->check(CLI::NonNegativeNumber);
  cli.add_option("--data-dir", options.dataDir, "Data folder (resources, and where stage files are written)");
  auto* seedOption = cli.add_option("--seed", seed, "Seed of the run's random generator");
  cli.add_option("--input", options.inputScript, "Input script for a headless run")->check(CLI::ExistingFile);
  CLI11_PARSE(cli, argc, argv);
  if (*seedOption) options.seed = seed;
  // The window arrives with the platform layer; until then every run is headless.
  return RunHeadless(options);
}
