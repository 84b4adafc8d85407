/*
 * Runs the atomic file writer, the reader and the temp-file cleanup against real files in a
 * temporary folder. Most tests write, then check the bytes read back and often the folder listing
 * too, because a leftover temporary file would show only in the listing. Failures come from a
 * ScopedFileFaults object, which acts on writes made while it is in scope, or from paths that
 * cannot hold a file. The cleanup test builds file names around one dead and one live process id.
 */
#include "engine/core/FileUtil.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/common/TempDir.h"

namespace {

namespace fs = std::filesystem;

class FileUtilTest : public ::testing::Test {
 protected:
  // Includes names with a leading dot, so hidden temporary files are seen. The iteration order is
  // unspecified, so callers expecting several entries sort first.
  std::vector<std::string> Entries(const fs::path& folder) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    return names;
  }

  // Must stay above dir_: members are built in declaration order, and dir_ is initialised from
  // temp_.Path().
  wftest::TempDir temp_;
  const fs::path dir_ = temp_.Path();
};

TEST_F(FileUtilTest, WriteCreatesMissingFoldersAndReadsBackEveryByte) {
  const fs::path path = dir_ / "a" / "b" / "ItemData.json";
  // The explicit length keeps the text from ending at its zero byte: 5 bytes up to the newline,
  // the zero, 0xff and 5 for " tail" make 12.
  const std::string text("[[]]\n\0\xff tail", 12);
  std::string error;
  ASSERT_TRUE(eng::WriteFileAtomic(path, text, &error)) << error;
  EXPECT_EQ(eng::ReadTextFile(path), text);
  EXPECT_EQ(Entries(path.parent_path()), std::vector<std::string>{"ItemData.json"});
}

TEST_F(FileUtilTest, WriteReplacesTheWholeOldContent) {
  const fs::path path = dir_ / "levelinfo.json";
  // Long content first, so a write that failed to drop the old tail would leave x's behind
  // "short".
  ASSERT_TRUE(eng::WriteFileAtomic(path, std::string(1000, 'x'), nullptr));
  ASSERT_TRUE(eng::WriteFileAtomic(path, "short", nullptr));
  EXPECT_EQ(eng::ReadTextFile(path), "short");
  ASSERT_TRUE(eng::WriteFileAtomic(path, "", nullptr));
  // An empty file yields an empty text, distinct from the missing value that a failed read gives.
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
  // Writes are counted from 1: the first two carry a full chunk each and the third the last 10
  // bytes.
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
    // Restores the same starting content for every case, before any fault is active.
    ASSERT_TRUE(eng::WriteFileAtomic(path, "old", nullptr));
    std::string error;
    {
      // The inner scope ends the faults before the next round's setup write, which has to succeed.
      eng::ScopedFileFaults faults(test.faults);
      EXPECT_FALSE(eng::WriteFileAtomic(path, text, &error));
    }
    EXPECT_NE(error.find(test.fragment), std::string::npos) << error;
    // The message has to name the target; a temporary name such as ".ItemData.json.tmp-..." would
    // not contain this path.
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
  // The listing also catches a temporary file, which the check on the target's name would miss.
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
  // Cleared so that the next check cannot pass on the first failure's message.
  error.clear();
  EXPECT_FALSE(eng::WriteFileAtomic(dir_ / "plain" / "x.json", "text", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(eng::ReadTextFile(dir_ / "plain"), "keep");
  std::vector<std::string> entries = Entries(dir_);
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries, (std::vector<std::string>{"folder", "plain"}));
}

TEST_F(FileUtilTest, FaultsCanBeAimedAtOneCallOfASequence) {
  // Limits the rename fault to the second write under this object, so "a" and "c" succeed and "b"
  // fails.
  eng::ScopedFileFaults faults({.bFailRename = true, .iFailCall = 2});
  EXPECT_TRUE(eng::WriteFileAtomic(dir_ / "a", "1", nullptr));
  EXPECT_FALSE(eng::WriteFileAtomic(dir_ / "b", "2", nullptr));
  EXPECT_TRUE(eng::WriteFileAtomic(dir_ / "c", "3", nullptr));
}

TEST_F(FileUtilTest, LeftoverTempFilesOfDeadWritersAreRemovedAndNothingElse) {
  // A pid that certainly runs no more: a child that has exited and been reaped.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // _exit skips the exit handlers and stream buffers that the child inherited from the test
  // process.
  if (child == 0) ::_exit(0);
  // Until it is reaped, an exited child still holds its pid as a zombie and could pass for a
  // running process.
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  const std::string dead = std::to_string(child);
  const std::string live = std::to_string(::getpid());

  const std::vector<std::string> gone = {".ItemData.json.tmp-" + dead + "-0", ".ItemData.json.tmp-" + dead + "-17"};
  const std::vector<std::string> kept = {
      "ItemData.json",
      ".ItemData.json.tmp-" + live + "-3",   // a writer that still runs
      ".ItemData.json.tmp-" + dead,          // not the pattern: no counter
      ".ItemData.json.tmp-" + dead + "-x",   // nor this
      "ItemData.json.tmp-" + dead + "-1",    // no leading dot
      ".levelinfo.json.tmp-" + dead + "-1",  // another file's
      ".ItemData.json.tmp-" + dead + "-1.bak",
  };
  for (const std::string& name : gone) ASSERT_TRUE(eng::WriteFileAtomic(dir_ / name, "x", nullptr));
  for (const std::string& name : kept) ASSERT_TRUE(eng::WriteFileAtomic(dir_ / name, "x", nullptr));

  // The result counts the removed files: the two in gone, with counters 0 and 17.
  EXPECT_EQ(eng::RemoveLeftoverTempFiles(dir_ / "ItemData.json"), 2);
  std::vector<std::string> entries = Entries(dir_);
  std::vector<std::string> expected = kept;
  std::sort(entries.begin(), entries.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(entries, expected);
}

TEST_F(FileUtilTest, ReadGivesNoneForMissingFilesAndFolders) {
  EXPECT_FALSE(eng::ReadTextFile(dir_ / "missing.json"));
  EXPECT_FALSE(eng::ReadTextFile(dir_));
}

}  // namespace
