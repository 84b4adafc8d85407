/*
 * Checks where log lines end up: in the run file, in the numbered files of earlier runs, or on
 * stderr. A test opens a run file in a fresh temporary folder, logs through the static functions
 * of the log, then reads back the file or the captured stderr. Opening a run file also quiets the
 * terminal, so both halves are checked together.
 */
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/StderrCapture.h"
#include "tests/common/TempDir.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct RunLogTest : ::testing::Test {
  wftest::TempDir dir;
  // Runs even when an ASSERT ends the test early, so that neither an open file nor a quiet
  // terminal carries over into the next test.
  void TearDown() override {
    eng::Log::CloseRunFile();
    eng::Log::SetTerminalQuiet(false);
  }
};

TEST_F(RunLogTest, TheRunFileHoldsEveryLineAndTheLastRunsAreKept) {
  constexpr int kKeep = 3;
  for (int run = 1; run <= 5; ++run) {
    ASSERT_TRUE(eng::Log::OpenRunFile(dir.Path(), kKeep));
    eng::Log::Info("run " + std::to_string(run));
    eng::Log::Debug("a debug line");
    eng::Log::CloseRunFile();
  }
  // With three files kept, runs 1 and 2 are gone. The newest file has no number, and a higher
  // number means an older run.
  const struct {
    const char* file;
    const char* run;
  } cases[] = {{"wallfall.log", "run 5"}, {"wallfall.1.log", "run 4"}, {"wallfall.2.log", "run 3"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string text = ReadFile(dir.Path() / c.file);
    EXPECT_NE(text.find(std::string("[info] ") + c.run + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[debug] a debug line\n"), std::string::npos) << text;
  }
  // The unnumbered file counts towards the three, so the numbers stop at 2.
  EXPECT_FALSE(fs::exists(dir.Path() / "wallfall.3.log"));
}

TEST_F(RunLogTest, AQuietTerminalShowsWarningsErrorsAndSummaryLinesOnly) {
  if (std::getenv(eng::Log::kLevelVariable)) GTEST_SKIP() << "WALLFALL_LOG asks for every line";
  ASSERT_TRUE(eng::Log::OpenRunFile(dir.Path()));
  eng::StderrCapture terminal;
  eng::Log::Info("ltWallHeight aaaaaaaaaaaaaaaaaaaa==280.0");
  eng::Log::Debug("received 10 bytes");
  eng::Log::Warning("a warning");
  eng::Log::Error("an error");
  eng::Log::Summary("run: 10 frames");
  const std::string shown = terminal.Release();
  EXPECT_EQ(shown.find("ltWallHeight"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("received"), std::string::npos) << shown;
  for (const char* line : {"a warning", "an error", "run: 10 frames"}) EXPECT_NE(shown.find(line), std::string::npos) << line;
  eng::Log::CloseRunFile();
  // The trace line is in the file exactly as written.
  EXPECT_NE(ReadFile(dir.Path() / eng::Log::kFileName).find("[info] ltWallHeight aaaaaaaaaaaaaaaaaaaa==280.0\n"),
            std::string::npos);
}

TEST_F(RunLogTest, AFolderThatCannotTakeTheFileSaysWhyAndLeavesTheTerminalAsItWas) {
  std::ofstream(dir.Path() / "plain").put('x');  // a file where the folder should be
  std::string error;
  EXPECT_FALSE(eng::Log::OpenRunFile(dir.Path() / "plain", eng::Log::kKeptRuns, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(eng::Log::RunFilePath());
  eng::StderrCapture terminal;
  // A quiet terminal drops info lines, so this one showing proves that the failed open did not
  // turn quiet mode on.
  eng::Log::Info("still shown");
  EXPECT_NE(terminal.Release().find("still shown"), std::string::npos);
}

}  // namespace
