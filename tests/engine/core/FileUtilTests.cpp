#include "engine/core/FileUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/common/TempDir.h"

namespace {

namespace fs = std::filesystem;

class FileUtilTest : public ::testing::Test {
 protected:
  std::vector<std::string> Entries(const fs::path& folder) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    return names;
  }

  wftest::TempDir temp_;
  const fs::path dir_ = temp_.Path();
};

TEST_F(FileUtilTest, WriteCreatesMissingFoldersAndReadsBackEveryByte) {
  const fs::path path = dir_ / "a" / "b" / "ItemData.json";
  const std::string text("[[]]\n\0\xff tail", 12);
  std::string error;
  ASSERT_TRUE(eng::WriteFileAtomic(path, text, &error)) << error;
  EXPECT_EQ(eng::ReadTextFile(path), text);
  EXPECT_EQ(Entries(path.parent_path()), std::vector<std::string>{"ItemData.json"});
}

TEST_F(FileUtilTest, WriteReplacesTheWholeOldContent) {
  const fs::path path = dir_ / "levelinfo.json";
  ASSERT_TRUE(eng::WriteFileAtomic(path, std::string(1000, 'x'), nullptr));
  ASSERT_TRUE(eng::WriteFileAtomic(path, "short", nullptr));
  EXPECT_EQ(eng::ReadTextFile(path), "short");
  ASSERT_TRUE(eng::WriteFileAtomic(path, "", nullptr));
  EXPECT_EQ(eng::ReadTextFile(path), "");
}

TEST_F(FileUtilTest, AFailedWriteLeavesTheOldFileAndNoTemporaryFile) {
  // Three pieces, so a fault at the second write strikes part-way through the file.
  const std::string text(2 * eng::kFileWriteChunk + 10, 'n');
  struct Case {
    const char* name;
    eng::FileFaults faults;
    const char* fragment;
  };
  const Case cases[] = {
      {"first write", {.iFailWrite = 1}, "write failed"},
      {"second write, part-way", {.iFailWrite = 2}, "write failed"},
      {"last write", {.iFailWrite = 3}, "write failed"},
      {"sync", {.bFailSync = true}, "sync failed"},
      {"rename", {.bFailRename = true}, "rename failed"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const fs::path path = dir_ / "ItemData.json";
    ASSERT_TRUE(eng::WriteFileAtomic(path, "old", nullptr));
    std::string error;
    {
      eng::ScopedFileFaults faults(test.faults);
      EXPECT_FALSE(eng::WriteFileAtomic(path, text, &error));
    }
    EXPECT_NE(error.find(test.fragment), std::string::npos) << error;
    EXPECT_NE(error.find(path.string()), std::string::npos) << error;
    EXPECT_EQ(eng::ReadTextFile(path), "old");
    EXPECT_EQ(Entries(dir_), std::vector<std::string>{"ItemData.json"});
  }
  // The faults end with their scope.
  EXPECT_TRUE(eng::WriteFileAtomic(dir_ / "ItemData.json", text, nullptr));
  EXPECT_EQ(eng::ReadTextFile(dir_ / "ItemData.json"), text);
}

TEST_F(FileUtilTest, AFailedFirstWriteCreatesNoFile) {
  const fs::path path = dir_ / "new.json";
  eng::ScopedFileFaults faults({.iFailWrite = 1});
  EXPECT_FALSE(eng::WriteFileAtomic(path, "text", nullptr));
  EXPECT_FALSE(fs::exists(path));
  EXPECT_TRUE(Entries(dir_).empty());
}

TEST_F(FileUtilTest, WriteFailsCleanlyWhenThePathCannotHoldAFile) {
  fs::create_directories(dir_ / "folder" / "inside");
  ASSERT_TRUE(eng::WriteFileAtomic(dir_ / "plain", "keep", nullptr));
  std::string error;
  // A folder in the way of the file, and a file in the way of a folder.
  EXPECT_FALSE(eng::WriteFileAtomic(dir_ / "folder", "text", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(fs::is_directory(dir_ / "folder" / "inside"));
  error.clear();
  EXPECT_FALSE(eng::WriteFileAtomic(dir_ / "plain" / "x.json", "text", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(eng::ReadTextFile(dir_ / "plain"), "keep");
  std::vector<std::string> entries = Entries(dir_);
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries, (std::vector<std::string>{"folder", "plain"}));
}

TEST_F(FileUtilTest, ReadGivesNoneForMissingFilesAndFolders) {
  EXPECT_FALSE(eng::ReadTextFile(dir_ / "missing.json"));
  EXPECT_FALSE(eng::ReadTextFile(dir_));
}

}  // namespace
