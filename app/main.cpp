/*
 * Turns the command line into AppOptions, refuses what cannot work, and hands the rest to RunApp,
 * whose result becomes the exit code. CLI11 stores most number options as plain text, and the
 * helpers here then parse that text strictly, so a bad value gets one line on stderr and exit code
 * 2. The checks run one after another and stop at the first refusal, before the application
 * starts. Only the packet server's address travels outside AppOptions: it is set on the net demo
 * directly.
 */
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include <CLI/CLI.hpp>

#include "app/Application.h"
#include "app/NetDemo.h"
#include "engine/core/Memory.h"
#include "platform/screen/ScreenShape.h"

namespace {

// Every refusal of the command line: one line saying what was expected, exit code 2.
constexpr int kUsageError = 2;

// The result is false in every case, so a checking function can print its message and fail in one
// return statement. Callers in main ignore the result and return kUsageError themselves.
bool Refuse(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  return false;
}

// A whole number 0 or more, with nothing after it.
bool ParseCount(const std::string& text, const char* option, const char* what, int& out) {
  // Parsing goes into a local first, so `out` keeps its earlier value when the text is refused.
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it cannot use, so "12x" parses as 12 with `end` short
  // of the text's end and is refused. A number too large for int sets `ec`, and "-5" parses well
  // but fails the sign test.
  if (ec != std::errc() || end != text.data() + text.size() || value < 0) {
    return Refuse(std::string(option) + " wants a whole number of " + what + " from 0 to " +
                  std::to_string(std::numeric_limits<int>::max()) + ", not '" + text + "'");
  }
  out = value;
  return true;
}

// Succeeds only if the whole text is one number of type T; signs and ranges are left to the
// caller. On trailing characters `out` has already been written: "12x" leaves 12 there and returns
// false, so callers must not use it after a failure.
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
    // For "1080x1920" the x is at 4, so the width is read from the first four characters and the
    // height from position 5 on. The npos test has to come first, because npos + 1 wraps to 0 and
    // the height would then be read from the whole text.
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
      // The first three numbers must each end at a comma, while the fourth takes all that is left.
      // With "1,2,3,4,5" the fourth piece is "4,5", which ParseWhole refuses, so extra numbers do
      // not slip through.
      const std::size_t comma = i + 1 < a.size() ? rest.find(',') : rest.size();
      // from_chars also reads "inf" and "nan" as floats. The isfinite test is needed because every
      // comparison with NaN is false, so NaN would pass the range test after the loop.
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
  // An empty path means the option was not given, which is no error.
  if (path.empty()) return true;
  namespace fs = std::filesystem;
  const fs::path file(path);
  const fs::path folder = file.parent_path();
  std::error_code ec;
  // A bare name such as "run.txt" has an empty parent path and goes into the current folder, so
  // there is no folder to test. The error_code overload answers false on a failed lookup instead
  // of throwing.
  if (!folder.empty() && !fs::is_directory(folder, ec)) {
    return Refuse(std::string(option) + ": the folder '" + folder.string() + "' does not exist; create it first");
  }
  // A path ending in a slash, like "shots/", has no file name; the second test catches an existing
  // folder written without the slash.
  if (!file.has_filename() || fs::is_directory(file, ec)) {
    return Refuse(std::string(option) + " wants a file name, not the folder '" + path + "'");
  }
  return true;
}

// The shipped data when no --data-dir names it: beside an installed program
// (PREFIX/bin/wallfall reads PREFIX/share/wallfall/data), else in the source tree the program was
// built from, else `data` in the current folder; so the game starts from any folder.
std::string FindDataDir() {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::vector<fs::path> candidates;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  // Two parent steps lead from the program to its prefix: /opt/bin/wallfall gives
  // /opt/share/wallfall/data. If the link cannot be read, this candidate is left out.
  if (!ec) candidates.push_back(exe.parent_path().parent_path() / "share" / "wallfall" / "data");
#ifdef WALLFALL_SOURCE_DATA_DIR
  candidates.emplace_back(WALLFALL_SOURCE_DATA_DIR);
#endif
  for (const fs::path& folder : candidates) {
    // The first candidate holding a Resources folder wins, so the installed data goes before the
    // source tree.
    if (fs::is_directory(folder / "Resources", ec)) return folder.string();
  }
  // This last resort is returned without testing that it exists.
  return "data";
}

}  // namespace

int main(int argc, char** argv) {
  eng::KeepFreedMemory();
  CLI::App cli{"Wallfall: fall down the wall, dodge the saws, chop the giant's tree.\n"
               "Without options the game opens in a window (mouse = finger); see README.md."};
  cli.get_formatter()->column_width(28);
  AppOptions options;
  options.dataDir.clear();  // found after parsing unless --data-dir names it
  std::string frames, stages, seed, screen, safeArea, server, seeds;
  cli.add_flag("--headless", options.bHeadless, "no window, silent audio, fixed frame time of 1/60 s");
  auto* framesOption = cli.add_option("--frames", frames,
                                      "frames to run (headless default 600, or the length of the input\n"
                                      "script; a window runs until it is closed)")
                           ->type_name("N");
  cli.add_flag("--autoplay", options.bAutoplay, "the bot plays through the same input a person uses");
  auto* stagesOption = cli.add_option("--stages", stages,
                                      "stages the bot plays before the run ends (headless default 3;\n"
                                      "in a window the bot plays on until the window is closed)")
                           ->type_name("N");
  cli.add_option("--input", options.inputScript, "input script to replay (see README.md, Input scripts)")
      ->type_name("FILE");
  cli.add_option("--record", options.recordPath,
                 "write the session (events, frame times, seed) as an input script")
      ->type_name("FILE");
  auto* seedOption = cli.add_option("--seed", seed, "seed of the run's random generator (a replay takes it from its\n"
                                           "script)")
                         ->type_name("S");
  cli.add_option("--data-dir", options.dataDir,
                 "the data folder, read and written by the editor (default: the\n"
                 "installed data, or that of the source tree it was built from)")
      ->type_name("DIR");
  cli.add_option("--user-dir", options.userDir,
                 "where the saved progress and the log files live\n"
                 "(default $XDG_DATA_HOME/wallfall)")
      ->type_name("DIR");
  cli.add_option("--screenshot", options.screenshot,
                 "write a PNG of the last frame (default 60 frames), the game\n"
                 "screen's size in pixels; drawn offscreen without a display")
      ->type_name("FILE");
  cli.add_flag("--check-stages", options.bCheckStages,
               "the bot plays every stage headless, once per seed, and reports\n"
               "which can be won (exit 1 when one cannot)");
  auto* seedsOption = cli.add_option("--seeds", seeds, "seeds the check plays each stage with, 1 to N (default 3)")
                          ->type_name("N");
  cli.add_option("--screen", screen, "simulate a phone screen of WxH pixels")->type_name("WxH");
  cli.add_option("--safe-area", safeArea, "the simulated screen's safe area, in pixels from the bottom-left\n"
                 "corner")
      ->type_name("X,Y,W,H");
  cli.add_option("--demo", options.demo,
                 "a demonstration scene instead of the game: platform, sound,\n"
                 "localization, console, pool or net")
      ->type_name("NAME");
  cli.add_option("--server", server, "the packet server of --demo net (default 127.0.0.1:7703)")
      ->type_name("HOST:PORT");
  cli.footer(
      "Environment:\n"
      "  LANGUAGE (or LC_ALL, LANG)       the device language: ko and ja get their texts,\n"
      "                                   every other language English\n"
      "  WALLFALL_LOG                     info or debug: more of the log on the terminal (all\n"
      "                                   of it is in wallfall.log in the user folder, the\n"
      "                                   last five runs kept)\n"
      "  WALLFALL_SIM_COUNTRY             the simulated SIM card's two-letter country\n"
      "                                   (unset: no SIM)\n"
      "  WALLFALL_ANALYTICS_URL           the collector that reported events are posted to\n"
      "  WALLFALL_ATTRIBUTION_APP_TOKEN   the app's token for install attribution\n"
      "Exit codes: 0 played as asked, 1 failed (stage files, script, recording, screenshot),\n"
      "  2 command line or input script refused, 3 the bot got stuck.");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // --help prints and succeeds; every other parse error is a usage error like the ones below.
    return cli.exit(e) == 0 ? 0 : kUsageError;
  }
  // An option pointer tests true when the option was given; otherwise options.seed keeps its
  // default. The unsigned type makes from_chars refuse "-1", and 4294967296 is out of range.
  if (*seedOption) {
    std::uint32_t value = 0;
    if (!ParseWhole(std::string_view(seed), value)) {
      Refuse("--seed wants a whole number from 0 to 4294967295, not '" + seed + "'");
      return kUsageError;
    }
    options.seed = value;
  }
  if (*framesOption && !ParseCount(frames, "--frames", "frames", options.iFrames)) return kUsageError;
  if (*seedsOption) {
    // The range is tested only after a successful parse. Here the number goes straight into
    // options, which does no harm as a refusal ends the run.
    if (!ParseWhole(std::string_view(seeds), options.iSeeds) || options.iSeeds < 1 || options.iSeeds > 1000) {
      Refuse("--seeds wants a whole number from 1 to 1000, not '" + seeds + "'");
      return kUsageError;
    }
  }
  if (!options.inputScript.empty() && !std::filesystem::is_regular_file(options.inputScript)) {
    Refuse("--input: the file '" + options.inputScript + "' does not exist");
    return kUsageError;
  }
  if (options.dataDir.empty()) options.dataDir = FindDataDir();
  if (*stagesOption && !ParseCount(stages, "--stages", "stages", options.iStages)) return kUsageError;
  if (!ParseScreenOptions(screen, safeArea, options)) return kUsageError;
  if (!server.empty()) {
    std::string host, error;
    std::int32_t port = 0;
    // A server given without a demo, or with another one, is refused rather than silently ignored.
    if (options.demo != "net") {
      Refuse("--server goes with --demo net");
      return kUsageError;
    }
    // On failure `error` supplies the reason printed after the option's name; host and port go on
    // to the demo only on success.
    if (!ParseServerAddress(server, host, port, error)) {
      Refuse("--server: " + error);
      return kUsageError;
    }
    SetNetDemoServer(host, port);
  }
  // Testing the output paths now refuses a bad one before the session is played, not when the file
  // is due to be written.
  if (!CheckOutputFile(options.recordPath, "--record") || !CheckOutputFile(options.screenshot, "--screenshot")) {
    return kUsageError;
  }
  if (options.bHeadless && !options.screenshot.empty()) {
    Refuse("--screenshot draws the frame, which a --headless run does not: leave out --headless "
           "(without a display the picture is drawn offscreen)");
    return kUsageError;
  }
  ScreenShape shape;
  // The size must be set before the safe area, because this assignment replaces the whole shape.
  // Without --screen the shape keeps its default size, and a given safe area is judged against
  // that.
  if (!screen.empty()) shape = {options.iScreenWidth, options.iScreenHeight, {}};
  shape.safeArea = options.safeArea;
  // An empty text from Problem() means the shape is accepted; otherwise the text itself is the
  // refusal.
  if (const std::string problem = shape.Problem(); !problem.empty()) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    return 2;
  }
  // A negative count can only mean that --frames was not given, since ParseCount admits 0 or more.
  // An explicit --frames 0 therefore stays 0, and --frames 200 is not cut to 60.
  if (!options.screenshot.empty() && options.iFrames < 0) options.iFrames = 60;
  return RunApp(options);
}
