#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>

#include <CLI/CLI.hpp>

#include "app/Application.h"
#include "app/NetDemo.h"
#include "engine/core/Memory.h"
#include "platform/screen/ScreenShape.h"

namespace {

// Every refusal of the command line: one line saying what was expected, exit code 2.
constexpr int kUsageError = 2;

bool Refuse(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  return false;
}

// A whole number 0 or more, with nothing after it.
bool ParseCount(const std::string& text, const char* option, const char* what, int& out) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < 0) {
    return Refuse(std::string(option) + " wants a whole number of " + what + " from 0 to " +
                  std::to_string(std::numeric_limits<int>::max()) + ", not '" + text + "'");
  }
  out = value;
  return true;
}

template <class T>
bool ParseWhole(std::string_view text, T& out) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

// The syntax of --screen and --safe-area: positive whole pixels for the screen, four finite
// numbers with a positive size for the safe area. Whether the shapes fit one another is the
// screen fitting's to judge.
bool ParseScreenOptions(const std::string& screen, const std::string& safeArea, AppOptions& options) {
  if (!screen.empty()) {
    const std::size_t x = screen.find('x');
    int w = 0, h = 0;
    if (x == std::string::npos || !ParseWhole(std::string_view(screen).substr(0, x), w) ||
        !ParseWhole(std::string_view(screen).substr(x + 1), h) || w <= 0 || h <= 0) {
      return Refuse("--screen wants WxH, two whole numbers of pixels above 0, e.g. 1080x1920; not '" + screen + "'");
    }
    options.iScreenWidth = w;
    options.iScreenHeight = h;
  }
  if (!safeArea.empty()) {
    std::array<float, 4> a{};
    std::string_view rest = safeArea;
    bool ok = true;
    for (std::size_t i = 0; i < a.size() && ok; ++i) {
      const std::size_t comma = i + 1 < a.size() ? rest.find(',') : rest.size();
      ok = comma != std::string_view::npos && ParseWhole(rest.substr(0, comma), a[i]) && std::isfinite(a[i]);
      if (ok) rest = comma < rest.size() ? rest.substr(comma + 1) : std::string_view();
    }
    if (!ok || a[0] < 0 || a[1] < 0 || a[2] <= 0 || a[3] <= 0) {
      return Refuse("--safe-area wants X,Y,W,H in pixels: four numbers, X and Y 0 or more, W and H above 0, "
                    "e.g. 0,60,750,1214; not '" + safeArea + "'");
    }
    options.safeArea = a;
  }
  return true;
}

// A file the run writes: its folder must exist (nothing is created on the way), and the name
// must not be a folder.
bool CheckOutputFile(const std::string& path, const char* option) {
  if (path.empty()) return true;
  namespace fs = std::filesystem;
  const fs::path file(path);
  const fs::path folder = file.parent_path();
  std::error_code ec;
  if (!folder.empty() && !fs::is_directory(folder, ec)) {
    return Refuse(std::string(option) + ": the folder '" + folder.string() + "' does not exist; create it first");
  }
  if (!file.has_filename() || fs::is_directory(file, ec)) {
    return Refuse(std::string(option) + " wants a file name, not the folder '" + path + "'");
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  eng::KeepFreedMemory();
  CLI::App cli{"Wallfall: fall down the wall, dodge the saws, chop the giant's tree."};
  AppOptions options;
  std::string frames, stages, seed, screen, safeArea, server;
  cli.add_flag("--headless", options.bHeadless, "Run without a window: silent audio, fixed frame time");
  auto* framesOption = cli.add_option("--frames", frames, "Frames to run (headless default 600; a window runs until closed)")
      ->type_name("N");
  cli.add_option("--data-dir", options.dataDir, "Data folder (resources, and where stage files are written)");
  cli.add_option("--user-dir", options.userDir, "Folder of the saved progress (default: the XDG data home)");
  auto* seedOption = cli.add_option("--seed", seed, "Seed of the run's random generator")->type_name("S");
  cli.add_option("--input", options.inputScript, "Input script (one event a line)")->check(CLI::ExistingFile);
  cli.add_option("--record", options.recordPath, "Write the session as an input script (frame times and seed)");
  cli.add_flag("--autoplay", options.bAutoplay, "Let the bot play (it uses the same input a person does)");
  auto* stagesOption = cli.add_option("--stages", stages, "Stages the bot plays (headless default 3)")->type_name("N");
  cli.add_option("--screenshot", options.screenshot,
                 "Write a PNG of the last frame (use with --frames; drawn offscreen when there is no display)");
  cli.add_option("--demo", options.demo, "Run a demonstration scene instead of the game: platform, sound (the sound test panel), localization, console (the debug console), pool (the pool demonstration panel), or net (the network client's panel)");
  cli.add_option("--server", server, "The packet server of --demo net, HOST:PORT (default 127.0.0.1:7703)");
  cli.add_flag("--check-stages", options.bCheckStages,
               "Let the bot play every stage headless with a few seeds and report which can be won (exit 1 when one cannot)");
  cli.add_option("--seeds", options.iSeeds, "Seeds the stage check plays each stage with (default 3)")
      ->check(CLI::Range(1, 1000));
  cli.add_option("--screen", screen, "Simulated phone screen, WxH pixels");
  cli.add_option("--safe-area", safeArea, "Simulated safe area, X,Y,W,H pixels");
  cli.add_option("--msaa", options.iMsaa,
                 "A window's multisampling, 0 (none), 2, 4 or 8 samples (default: chosen from the frame times)")
      ->check(CLI::IsMember({0, 2, 4, 8}))
      ->type_name("N");
  cli.add_option("--render-scale", options.fRenderScale,
                 "A window's 3D view drawn at this share of its resolution, 0.25 to 1 (default: chosen from the frame times)")
      ->check(CLI::Range(0.25f, 1.0f))
      ->type_name("S");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // --help prints and succeeds; every other parse error is a usage error like the ones below.
    return cli.exit(e) == 0 ? 0 : kUsageError;
  }
  if (*seedOption) {
    std::uint32_t value = 0;
    if (!ParseWhole(std::string_view(seed), value)) {
      Refuse("--seed wants a whole number from 0 to 4294967295, not '" + seed + "'");
      return kUsageError;
    }
    options.seed = value;
  }
  if (*framesOption && !ParseCount(frames, "--frames", "frames", options.iFrames)) return kUsageError;
  if (*stagesOption && !ParseCount(stages, "--stages", "stages", options.iStages)) return kUsageError;
  if (!ParseScreenOptions(screen, safeArea, options)) return kUsageError;
  if (!server.empty()) {
    std::string host, error;
    std::int32_t port = 0;
    if (options.demo != "net") {
      Refuse("--server goes with --demo net");
      return kUsageError;
    }
    if (!ParseServerAddress(server, host, port, error)) {
      Refuse("--server: " + error);
      return kUsageError;
    }
    SetNetDemoServer(host, port);
  }
  if (!CheckOutputFile(options.recordPath, "--record") || !CheckOutputFile(options.screenshot, "--screenshot")) {
    return kUsageError;
  }
  if (options.bHeadless && !options.screenshot.empty()) {
    Refuse("--screenshot draws the frame, which a --headless run does not: leave out --headless "
           "(without a display the picture is drawn offscreen)");
    return kUsageError;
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
