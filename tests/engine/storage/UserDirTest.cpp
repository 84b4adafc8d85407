/*
 * Checks how a UserDir turns XDG_DATA_HOME, HOME or an explicit folder into a path, when that
 * folder is made on disk and what is logged when it can't be had. Resolve only computes the path,
 * while Get and PreferencesPath also create the folder. The environment belongs to the whole
 * process, so the fixture saves both variables before each test and restores them after it.
 */
#include "engine/storage/UserDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "tests/common/TempDir.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

// Sets the environment for one test and puts it back afterwards.
class UserDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"XDG_DATA_HOME", "HOME"}) {
      const char* value = std::getenv(name);
      // The value is copied because a later setenv may invalidate the pointer from getenv. An
      // unset variable is kept as nullopt, so TearDown can tell it from one set to an empty
      // string.
      saved_.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
    }
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value) ::setenv(name, value->c_str(), 1);
      else ::unsetenv(name);
    }
  }
  // Null removes the variable, whereas "" leaves it set but empty; the case table needs both.
  static void Set(const char* name, const char* value) {
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
  }

  wftest::TempDir temp_;
  // Refers into temp_, so it must stay declared after it: members are initialised in declaration
  // order.
  const fs::path& dir_ = temp_.Path();

 private:
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST_F(UserDirTest, ResolvesFromTheEnvironment) {
  // Both strings must outlive the table, which holds only their c_str pointers.
  const std::string data = (dir_ / "data").string();
  const std::string home = (dir_ / "home").string();
  struct Case {
    const char* what;
    const char* xdg;
    const char* home;
    std::optional<fs::path> expected;
  };
  const Case cases[] = {
      {"data home", data.c_str(), home.c_str(), fs::path(data) / "wallfall"},
      {"home only", nullptr, home.c_str(), fs::path(home) / ".local" / "share" / "wallfall"},
      {"empty data home", "", home.c_str(), fs::path(home) / ".local" / "share" / "wallfall"},
      {"relative data home is ignored", "relative/dir", home.c_str(), fs::path(home) / ".local" / "share" / "wallfall"},
      {"neither", nullptr, nullptr, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Set("XDG_DATA_HOME", c.xdg);
    Set("HOME", c.home);
    EXPECT_EQ(UserDir().Resolve(), c.expected);
  }
  // Resolving touches nothing on disk.
  EXPECT_FALSE(fs::exists(dir_ / "data"));
  EXPECT_FALSE(fs::exists(dir_ / "home"));
}

TEST_F(UserDirTest, FolderIsCreatedOnDemandAndHoldsThePreferences) {
  Set("XDG_DATA_HOME", (dir_ / "data").c_str());
  const auto prefs = UserDir().PreferencesPath();
  ASSERT_TRUE(prefs);
  EXPECT_EQ(*prefs, dir_ / "data" / "wallfall" / "preferences.db");
  EXPECT_TRUE(fs::is_directory(dir_ / "data" / "wallfall"));
  // Only the folder is made; the path comes back although no database exists yet.
  EXPECT_FALSE(fs::exists(*prefs));
}

TEST_F(UserDirTest, OverrideWinsOnlyForItsOwnRun) {
  Set("XDG_DATA_HOME", (dir_ / "data").c_str());
  // Neither "custom" nor "dir" exists, so Get has to create both levels.
  const UserDir custom(dir_ / "custom" / "dir");
  EXPECT_EQ(custom.Get(), dir_ / "custom" / "dir");
  EXPECT_TRUE(fs::is_directory(dir_ / "custom" / "dir"));
  EXPECT_EQ(UserDir().Resolve(), dir_ / "data" / "wallfall");
}

TEST_F(UserDirTest, UnusableFolderIsAnError) {
  // The temporary stream closes at the end of the statement, leaving a regular file where a folder
  // is wanted.
  std::ofstream(dir_ / "file") << "x";
  const UserDir onAFile(dir_ / "file");
  LogCapture log;
  EXPECT_FALSE(onAFile.Get());
  EXPECT_FALSE(onAFile.PreferencesPath());
  EXPECT_TRUE(log.Contains(LogLevel::Error, (dir_ / "file").string()));

  // With neither variable set and no override there is nothing to resolve, and the error has to
  // mention the option that supplies a folder.
  Set("XDG_DATA_HOME", nullptr);
  Set("HOME", nullptr);
  EXPECT_FALSE(UserDir().Get());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "--user-dir"));
}

}  // namespace
}  // namespace eng
