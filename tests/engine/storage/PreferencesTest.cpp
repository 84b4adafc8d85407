#include "engine/storage/Preferences.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Log.h"
#include "tests/common/TempDir.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

class PreferencesTest : public ::testing::Test {
 protected:
  wftest::TempDir tempDir_;
  const fs::path& dir_ = tempDir_.Path();
};

std::unique_ptr<Preferences> OpenFile(const fs::path& path) {
  auto prefs = std::make_unique<Preferences>();
  EXPECT_TRUE(prefs->Open(path));
  return prefs;
}

std::string ReadBytes(const fs::path& path) {
  if (!fs::is_regular_file(path)) return {};
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Runs SQL on a database file directly, to build files the store itself would never write.
void ExecSql(const fs::path& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// A store file with enough keys to span several pages.
void MakeFullStore(const fs::path& path) {
  Preferences prefs;
  ASSERT_TRUE(prefs.Open(path));
  for (int i = 0; i < 300; ++i) prefs.SetString("key" + std::to_string(i), std::string(100, 'v'));
}

std::vector<std::string> FolderEntries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(PreferencesTest, AbsentKeysReadAsZeroOrTheGivenDefault) {
  Preferences prefs;
  prefs.OpenInMemory();
  EXPECT_FALSE(prefs.HasKey("biFirstGame"));
  EXPECT_EQ(prefs.GetInt("biFirstGame"), 0);
  EXPECT_EQ(prefs.GetFloat("fVolume"), 0.0f);
  EXPECT_EQ(prefs.GetString("myNickName"), "");
  EXPECT_EQ(prefs.GetInt("biFirstGame", 7), 7);
  EXPECT_EQ(prefs.GetFloat("fVolume", 0.5f), 0.5f);
  EXPECT_EQ(prefs.GetString("myNickName", "guest"), "guest");
}

TEST_F(PreferencesTest, EveryTypeSurvivesCloseAndReopen) {
  using Value = std::variant<std::int32_t, float, std::string>;
  const std::vector<std::pair<std::string, Value>> values = {
      {"iMyJewel", 100},
      {"intMax", std::numeric_limits<std::int32_t>::max()},
      {"intMin", std::numeric_limits<std::int32_t>::min()},
      {"fVolume", 0.1f},
      {"floatNegativeZero", -0.0f},
      {"floatDenormal", std::numeric_limits<float>::denorm_min()},
      {"floatInfinity", -std::numeric_limits<float>::infinity()},
      {"floatNaN", std::numeric_limits<float>::quiet_NaN()},
      {"myNickName", std::string("Ünïcode 名前 🎮")},
      {"textEmpty", std::string()},
      {"textLong", std::string(100000, 'x')},
  };
  const fs::path path = dir_ / "prefs.db";
  {
    auto prefs = OpenFile(path);
    for (const auto& [key, value] : values) {
      std::visit([&, &key = key](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::int32_t>) prefs->SetInt(key, v);
        else if constexpr (std::is_same_v<T, float>) prefs->SetFloat(key, v);
        else prefs->SetString(key, v);
      }, value);
    }
    // An empty view may carry no pointer at all and still names the empty key.
    prefs->SetInt(std::string_view{}, 7);
  }
  auto prefs = OpenFile(path);
  for (const auto& [key, value] : values) {
    SCOPED_TRACE(key);
    EXPECT_TRUE(prefs->HasKey(key));
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
      EXPECT_EQ(prefs->GetInt(key), *i);
    }
    // Bit for bit, so that -0 and NaN count.
    if (const auto* f = std::get_if<float>(&value)) {
      EXPECT_EQ(std::bit_cast<std::uint32_t>(prefs->GetFloat(key)), std::bit_cast<std::uint32_t>(*f));
    }
    if (const auto* s = std::get_if<std::string>(&value)) {
      EXPECT_EQ(prefs->GetString(key, "absent"), *s);
    }
  }
  EXPECT_EQ(prefs->GetInt(""), 7);
}

TEST_F(PreferencesTest, SettingAnotherTypeReplacesTheValue) {
  const fs::path path = dir_ / "prefs.db";
  {
    auto prefs = OpenFile(path);
    prefs->SetInt("k", 5);
    prefs->SetString("k", "five");
    EXPECT_EQ(prefs->GetString("k"), "five");
    EXPECT_EQ(prefs->GetInt("k", -1), -1);
    prefs->SetFloat("k", 2.5f);
  }
  auto prefs = OpenFile(path);
  EXPECT_TRUE(prefs->HasKey("k"));
  EXPECT_EQ(prefs->GetFloat("k"), 2.5f);
  EXPECT_EQ(prefs->GetInt("k", -1), -1);
  EXPECT_EQ(prefs->GetString("k", "none"), "none");
}

TEST_F(PreferencesTest, DeletedKeysStayDeletedAfterReopen) {
  const fs::path path = dir_ / "prefs.db";
  LogCapture log;
  {
    auto prefs = OpenFile(path);
    prefs->SetInt("a", 1);
    prefs->SetInt("b", 2);
    prefs->SetString("c", "3");
    prefs->DeleteKey("b");
    prefs->DeleteKey("never-set");
    EXPECT_FALSE(prefs->HasKey("b"));
  }
  {
    auto prefs = OpenFile(path);
    EXPECT_EQ(prefs->GetInt("a"), 1);
    EXPECT_FALSE(prefs->HasKey("b"));
    EXPECT_EQ(prefs->GetString("c"), "3");
    prefs->DeleteAll();
  }
  auto prefs = OpenFile(path);
  EXPECT_FALSE(prefs->HasKey("a"));
  EXPECT_FALSE(prefs->HasKey("c"));
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(PreferencesTest, KeysAndTextsAreStoredVerbatim) {
  const std::vector<std::string> keys = {
      "it's",
      "\"quoted\"",
      "a;b",
      "'); DROP TABLE preferences; --",
      "x' OR '1'='1",
      "?1",
      "%_*",
      "back\\slash",
      "line\nbreak",
      "key",
      "Key",
      "key ",
      "",
      "名前",
  };
  const fs::path path = dir_ / "prefs.db";
  {
    auto prefs = OpenFile(path);
    for (const auto& key : keys) prefs->SetString(key, "value of " + key + "'; DELETE FROM preferences; --");
  }
  auto prefs = OpenFile(path);
  for (const auto& key : keys) {
    SCOPED_TRACE(key);
    EXPECT_EQ(prefs->GetString(key), "value of " + key + "'; DELETE FROM preferences; --");
  }
  EXPECT_FALSE(prefs->HasKey("x"));
}

TEST_F(PreferencesTest, WritesReachTheFileBeforeSave) {
  const fs::path path = dir_ / "prefs.db";
  auto writer = OpenFile(path);
  writer->SetInt("iMyCoin", 50);
  // A second connection reads the file itself, not the writer's memory.
  auto reader = OpenFile(path);
  EXPECT_EQ(reader->GetInt("iMyCoin"), 50);
  EXPECT_TRUE(writer->Save());
}

TEST_F(PreferencesTest, MissingFoldersAreCreated) {
  const fs::path path = dir_ / "a" / "b" / "prefs.db";
  LogCapture log;
  OpenFile(path)->SetInt("biFirstGame", 1);
  EXPECT_TRUE(fs::is_regular_file(path));
  auto prefs = OpenFile(path);
  EXPECT_TRUE(prefs->IsPersistent());
  EXPECT_EQ(prefs->GetInt("biFirstGame"), 1);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(PreferencesTest, UnusableFileIsLeftUntouchedAndStoreRunsInMemory) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
  };
  const std::vector<Case> cases = {
      {"not a database",
       [](const fs::path& p) {
         std::string bytes = "iMyCoin=50\n";
         for (int i = 0; i < 5000; ++i) bytes.push_back(static_cast<char>(i * 7));
         WriteBytes(p, bytes);
       }},
      {"database cut at a page boundary",
       [](const fs::path& p) {
         MakeFullStore(p);
         fs::resize_file(p, fs::file_size(p) / 2 / 4096 * 4096);
       }},
      // Lookups read straight past such a page; only a full check of the file notices it.
      {"database with a damaged page",
       [](const fs::path& p) {
         MakeFullStore(p);
         std::string bytes = ReadBytes(p);
         const std::size_t page = bytes.size() / 2 / 4096 * 4096;
         for (std::size_t i = 0; i < 4096; ++i) bytes[page + i] = static_cast<char>(i * 37);
         WriteBytes(p, bytes);
       }},
      {"database cut inside its header",
       [](const fs::path& p) {
         MakeFullStore(p);
         fs::resize_file(p, 60);
       }},
      {"database of another program",
       [](const fs::path& p) { ExecSql(p, "CREATE TABLE scores (name TEXT, score INTEGER);"); }},
      {"preferences table with other columns",
       [](const fs::path& p) {
         ExecSql(p, "CREATE TABLE preferences (key TEXT PRIMARY KEY, value); PRAGMA user_version = 1;");
       }},
      {"newer schema version",
       [](const fs::path& p) {
         MakeFullStore(p);
         ExecSql(p, "PRAGMA user_version = 2;");
       }},
      {"folder in its place", [](const fs::path& p) { fs::create_directory(p); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = dir_ / c.name;
    fs::create_directory(folder);
    const fs::path path = folder / "prefs.db";
    c.make(path);
    const std::string before = ReadBytes(path);
    {
      LogCapture log;
      Preferences prefs;
      EXPECT_FALSE(prefs.Open(path));
      EXPECT_FALSE(prefs.IsPersistent());
      EXPECT_TRUE(log.Contains(LogLevel::Error, path.string()));
      EXPECT_TRUE(log.Contains(LogLevel::Warning, "changes will not be saved"));
      prefs.SetInt("iMyCoin", 50);
      EXPECT_EQ(prefs.GetInt("iMyCoin"), 50);
      EXPECT_TRUE(prefs.Save());
    }
    EXPECT_EQ(ReadBytes(path), before);
    if (fs::is_directory(path)) {
      EXPECT_TRUE(fs::is_empty(path));
    }
    // No log or lock files left beside it either.
    EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"prefs.db"});
  }
}

}  // namespace
}  // namespace eng
