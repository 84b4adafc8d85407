#include "engine/storage/Preferences.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "engine/core/Log.h"
#include "tests/common/TempDir.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

class PreferencesTest : public ::testing::Test {
 protected:
  /// The path of `file` in a new folder `folder` of its own, made there by `make`.
  fs::path MakeInFolder(const std::string& folder, const std::string& file,
                        const std::function<void(const fs::path&)>& make) const {
    fs::create_directory(dir_ / folder);
    const fs::path path = dir_ / folder / file;
    make(path);
    return path;
  }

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

TEST_F(PreferencesTest, ABatchIsKeptWholeOrNotAtAll) {
  const fs::path path = dir_ / "prefs.db";
  auto prefs = OpenFile(path);
  prefs->SetInt("a", 1);
  // The third write of the batch fails, as a full disk would make it.
  ExecSql(path,
          "CREATE TRIGGER refuse BEFORE INSERT ON preferences WHEN NEW.key = 'c'"
          " BEGIN SELECT RAISE(ABORT, 'refused'); END");
  LogCapture log;
  const auto batch = [&] {
    prefs->SetInt("a", 2);
    prefs->SetString("b", "two");
    prefs->SetInt("c", 3);
    prefs->SetInt("d", 4);
  };
  EXPECT_FALSE(prefs->WriteBatch(batch));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "not kept"));
  EXPECT_EQ(prefs->GetInt("a"), 1);
  EXPECT_FALSE(prefs->HasKey("b"));
  EXPECT_FALSE(prefs->HasKey("d"));
  prefs.reset();
  prefs = OpenFile(path);
  EXPECT_EQ(prefs->GetInt("a"), 1);
  EXPECT_FALSE(prefs->HasKey("b"));

  ExecSql(path, "DROP TRIGGER refuse");
  EXPECT_TRUE(prefs->WriteBatch(batch));
  EXPECT_TRUE(prefs->WriteBatch([&] { EXPECT_TRUE(prefs->WriteBatch([&] { prefs->SetInt("e", 5); })); }));
  prefs.reset();
  prefs = OpenFile(path);
  EXPECT_EQ(prefs->GetInt("a"), 2);
  EXPECT_EQ(prefs->GetString("b"), "two");
  EXPECT_EQ(prefs->GetInt("d"), 4);
  EXPECT_EQ(prefs->GetInt("e"), 5);
}

// Two copies of the game started together on a new user folder both find no table and both
// create it; the second must keep the first's table instead of giving up on the file.
TEST_F(PreferencesTest, TwoStoresOpeningANewFileTogetherBothPersist) {
  for (int round = 0; round < 20; ++round) {
    const fs::path path = dir_ / ("prefs" + std::to_string(round) + ".db");
    Preferences first;
    Preferences second;
    bool firstOpened = false;
    bool secondOpened = false;
    std::thread other([&] { secondOpened = second.Open(path); });
    firstOpened = first.Open(path);
    other.join();
    ASSERT_TRUE(firstOpened) << "round " << round;
    ASSERT_TRUE(secondOpened) << "round " << round;
    first.SetInt("iMyCoin", round);
    EXPECT_EQ(second.GetInt("iMyCoin"), round);
  }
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

struct DamageCase {
  const char* name;
  std::function<void(const fs::path&)> make;
};

std::string NotADatabase() {
  std::string bytes = "iMyCoin=50\n";
  for (int i = 0; i < 5000; ++i) bytes.push_back(static_cast<char>(i * 7));
  return bytes;
}

// Files whose content the store cannot use, each made at the given path.
const std::vector<DamageCase>& DamagedFiles() {
  static const std::vector<DamageCase> cases = {
      {"not a database", [](const fs::path& p) { WriteBytes(p, NotADatabase()); }},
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
      // SQLite reports this one as a plain error ("unsupported file format"), not as damage.
      {"header with an impossible schema format",
       [](const fs::path& p) {
         MakeFullStore(p);
         std::string bytes = ReadBytes(p);
         bytes.replace(44, 4, "form");
         WriteBytes(p, bytes);
       }},
      {"preferences table whose type check names other types",
       [](const fs::path& p) {
         ExecSql(p, "CREATE TABLE preferences (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL CHECK (type IN ('i', "
                    "'text')), value) WITHOUT ROWID; PRAGMA user_version = 1;");
       }},
      {"newer schema version",
       [](const fs::path& p) {
         MakeFullStore(p);
         ExecSql(p, "PRAGMA user_version = 2;");
       }},
      // A write version past 2 in the header lets every read through and refuses every write.
      {"header that allows reading only",
       [](const fs::path& p) {
         MakeFullStore(p);
         std::string bytes = ReadBytes(p);
         bytes[18] = 46;
         WriteBytes(p, bytes);
       }},
      // Renamed whole, with whatever it holds.
      {"folder in its place", [](const fs::path& p) { fs::create_directory(p); }},
  };
  return cases;
}

// The name a file set aside at `when` gets, without a counter.
std::string AsideName(const std::string& file, std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  return file + ".corrupt-" + stamp;
}

bool IsAsideName(const std::string& name, const std::string& file) {
  // <file>.corrupt-YYYYmmdd-HHMMSS, with an optional -N.
  const std::string prefix = file + ".corrupt-";
  if (!name.starts_with(prefix)) return false;
  const std::string stamp = name.substr(prefix.size());
  if (stamp.size() < 15 || stamp[8] != '-') return false;
  for (std::size_t i = 0; i < 15; ++i) {
    if (i != 8 && !std::isdigit(static_cast<unsigned char>(stamp[i]))) return false;
  }
  return stamp.size() == 15 || (stamp[15] == '-' && stamp.size() > 16);
}

TEST_F(PreferencesTest, DamagedFileIsSetAsideAndAFreshStoreTakesItsPlace) {
  for (const DamageCase& c : DamagedFiles()) {
    SCOPED_TRACE(c.name);
    const fs::path folder = dir_ / c.name;
    const fs::path path = MakeInFolder(c.name, "prefs.db", c.make);
    const std::string before = ReadBytes(path);
    {
      LogCapture log;
      Preferences prefs;
      EXPECT_TRUE(prefs.Open(path));
      EXPECT_TRUE(prefs.IsPersistent());
      const fs::path aside = prefs.SetAsidePath();
      EXPECT_EQ(aside.parent_path(), folder);
      EXPECT_TRUE(IsAsideName(aside.filename().string(), "prefs.db")) << aside;
      EXPECT_TRUE(log.Contains(LogLevel::Error, path.string()));
      EXPECT_TRUE(log.Contains(LogLevel::Error, aside.string()));
      EXPECT_EQ(log.Count(LogLevel::Warning), 0);
      // The old file is kept exactly as it was.
      EXPECT_EQ(ReadBytes(aside), before);
      EXPECT_FALSE(prefs.HasKey("key0"));
      prefs.SetInt("iMyCoin", 50);
    }
    auto reopened = OpenFile(path);
    EXPECT_TRUE(reopened->SetAsidePath().empty());
    EXPECT_EQ(reopened->GetInt("iMyCoin"), 50);
    reopened.reset();
    EXPECT_EQ(FolderEntries(folder).size(), 2u);
  }
}

TEST_F(PreferencesTest, SetAsideNameGetsACounterWhenTaken) {
  const fs::path path = dir_ / "prefs.db";
  // Take the names of this second and the next few, so the store has to count past them.
  const std::time_t now = std::time(nullptr);
  std::vector<std::string> taken;
  for (int i = 0; i < 3; ++i) {
    taken.push_back(AsideName("prefs.db", now + i));
    WriteBytes(dir_ / taken.back(), "older copy " + std::to_string(i));
  }
  WriteBytes(path, NotADatabase());
  Preferences prefs;
  ASSERT_TRUE(prefs.Open(path));
  const std::string aside = prefs.SetAsidePath().filename().string();
  EXPECT_TRUE(std::find(taken.begin(), taken.end(), aside.substr(0, aside.size() - 2)) != taken.end()) << aside;
  EXPECT_TRUE(aside.ends_with("-1")) << aside;
  EXPECT_EQ(ReadBytes(prefs.SetAsidePath()), NotADatabase());
  for (std::size_t i = 0; i < taken.size(); ++i) {
    EXPECT_EQ(ReadBytes(dir_ / taken[i]), "older copy " + std::to_string(i));
  }
}

// A write-ahead log left by a crash belongs to the file it was written for: it goes aside with
// it as it was (not checkpointed into it), and the fresh store does not replay it as its own.
TEST_F(PreferencesTest, LogLeftByACrashGoesAsideWithTheDamagedFileUnchanged) {
  const fs::path live = dir_ / "live.db";
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(live.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;"
                         "CREATE TABLE scores (name TEXT, score INTEGER);"
                         "INSERT INTO scores VALUES ('a', 1), ('b', 2);",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  // Copies taken while the writer is still open are what a crash leaves behind.
  const fs::path path = dir_ / "prefs.db";
  fs::path wal = path;
  wal += "-wal";
  fs::copy_file(live, path);
  fs::copy_file(fs::path(live.string() + "-wal"), wal);
  sqlite3_close(db);
  fs::remove(live);
  const std::string mainBefore = ReadBytes(path);
  const std::string walBefore = ReadBytes(wal);
  ASSERT_FALSE(walBefore.empty());

  fs::path aside;
  {
    Preferences prefs;
    ASSERT_TRUE(prefs.Open(path));
    aside = prefs.SetAsidePath();
    EXPECT_FALSE(prefs.HasKey("a"));
    prefs.SetString("myNickName", "fresh");
  }
  EXPECT_EQ(ReadBytes(aside), mainBefore);
  EXPECT_EQ(ReadBytes(fs::path(aside.string() + "-wal")), walBefore);
  EXPECT_EQ(FolderEntries(dir_), (std::vector<std::string>{"prefs.db", aside.filename().string(),
                                                           aside.filename().string() + "-wal"}));
  EXPECT_EQ(OpenFile(path)->GetString("myNickName"), "fresh");
}

TEST_F(PreferencesTest, AStoreThatCannotBeSetAsideOrMadeRunsInMemoryAndChangesNothing) {
  struct Case {
    const char* name;
    std::string file;    // made by `make` in the case's folder
    std::string opened;  // the store's path in that folder
    std::function<void(const fs::path&)> make;
  };
  const std::string longName = std::string(240, 'p') + ".db";
  const std::vector<Case> cases = {
      // A name this long leaves no room for the set-aside suffix: the rename fails, as it does
      // in a read-only folder (which cannot be made here, where the tests may run as root).
      {"set-aside rename fails", longName, longName, [](const fs::path& p) { WriteBytes(p, NotADatabase()); }},
      // A file where its folder should be: no store can be made there.
      {"folder cannot be made", "user", "user/prefs.db",
       [](const fs::path& p) { WriteBytes(p, "a file, not a folder"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path made = MakeInFolder(c.name, c.file, c.make);
    const fs::path path = made.parent_path() / c.opened;
    const std::string before = ReadBytes(made);
    {
      LogCapture log;
      Preferences prefs;
      EXPECT_FALSE(prefs.Open(path));
      EXPECT_FALSE(prefs.IsPersistent());
      EXPECT_TRUE(prefs.SetAsidePath().empty());
      EXPECT_TRUE(log.Contains(LogLevel::Error, path.string()));
      EXPECT_TRUE(log.Contains(LogLevel::Warning, "changes will not be saved"));
      prefs.SetInt("iMyCoin", 50);
      EXPECT_EQ(prefs.GetInt("iMyCoin"), 50);
      EXPECT_TRUE(prefs.Save());
    }
    EXPECT_EQ(ReadBytes(made), before);
    // No log, lock or set-aside files left beside it either.
    EXPECT_EQ(FolderEntries(made.parent_path()), std::vector<std::string>{c.file});
  }
}

// A store in the middle of a write that a crash cut short: copies of the file and its journal,
// taken while a transaction that has spilled pages into the file is still open, are what the
// crash leaves. The transaction makes every key "lost".
void MakeHotJournal(const fs::path& path) {
  const fs::path live = path.parent_path() / "live.db";
  {
    Preferences prefs;
    ASSERT_TRUE(prefs.Open(live));
    prefs.SetInt("iReachedStage", 4);
    prefs.SetString("myNickName", "kept");
  }
  ExecSql(live, "PRAGMA journal_mode = DELETE");
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(live.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "PRAGMA cache_size = 1; BEGIN;"
                         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300)"
                         " INSERT INTO preferences SELECT 'k' || i, 'text', printf('%.100c', 'v') FROM n;"
                         "UPDATE preferences SET value = 'lost';",
                         nullptr, nullptr, nullptr),
            SQLITE_OK)
      << sqlite3_errmsg(db);
  fs::copy_file(live, path);
  fs::copy_file(fs::path(live.string() + "-journal"), fs::path(path.string() + "-journal"));
  sqlite3_close(db);
  fs::remove(live);
}

// A damaged schema that SQLite answers with "out of memory" (found by the preferences fuzz target).
void MakeSchemaAnsweredWithOutOfMemory(const fs::path& path) {
  fs::copy_file(fs::path(WALLFALL_SOURCE_DIR) / "fuzz/corpus/preferences/schema-answered-with-out-of-memory", path);
}

// Each fault a launch can meet; the launch after it keeps what was committed before it, the one
// after that what was set after it.
TEST_F(PreferencesTest, AfterEachStoreFaultTheNextLaunchesKeepTheProgress) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    bool bSetAside;
    int reachedBefore;  // the committed stage the fault leaves, 0 when none
    LogLevel level;     // of the line that names the file and says what happened
    const char* logged;
  };
  const std::vector<Case> cases = {
      {"hot journal beside the file", MakeHotJournal, false, 4, LogLevel::Warning, "it is back at its last commit"},
      {"schema answered with out of memory", MakeSchemaAnsweredWithOutOfMemory, true, 0, LogLevel::Error,
       "out of memory; it is set aside"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = MakeInFolder(c.name, "prefs.db", c.make);
    ASSERT_FALSE(HasFatalFailure());
    {
      LogCapture log;
      Preferences prefs;
      ASSERT_TRUE(prefs.Open(path));
      EXPECT_TRUE(log.Contains(c.level, c.logged));
      EXPECT_TRUE(log.Contains(c.level, path.string()));
      EXPECT_TRUE(prefs.IsPersistent());
      EXPECT_EQ(prefs.SetAsidePath().empty(), !c.bSetAside);
      EXPECT_EQ(prefs.GetInt("iReachedStage"), c.reachedBefore);
      EXPECT_FALSE(prefs.HasKey("k1"));
      if (c.reachedBefore > 0) {
        EXPECT_EQ(prefs.GetString("myNickName"), "kept");
      }
      prefs.SetInt("iMyCoin", 50);
    }
    Preferences next;
    ASSERT_TRUE(next.Open(path));
    EXPECT_TRUE(next.SetAsidePath().empty());
    EXPECT_EQ(next.GetInt("iMyCoin"), 50);
    EXPECT_EQ(next.GetInt("iReachedStage"), c.reachedBefore);
  }
}

// What a first launch writes into a new store: the flag and the starting counters, as one batch.
void FirstLaunch(Preferences& prefs) {
  (void)prefs.WriteBatch([&] {
    prefs.SetInt("biFirstGame", 1);
    prefs.SetInt("iMyCoin", 0);
    prefs.SetInt("iMyJewel", 100);
    prefs.SetInt("iMyExp", 1);
    prefs.SetString("myNickName", "");
  });
}

TEST_F(PreferencesTest, AKillDuringTheFirstLaunchLeavesAStoreTheNextLaunchKeepsProgressIn) {
  // The child makes a new store and writes the first launch into it until it is killed at a
  // random moment, most often while the file is being made; the next launch must open a file
  // store (rolling back whatever the kill cut short) and the one after it find its progress.
  const auto started = std::chrono::steady_clock::now();
  for (int i = 0; i < 3; ++i) {
    Preferences prefs;
    ASSERT_TRUE(prefs.Open(dir_ / ("measure" + std::to_string(i)) / "prefs.db"));
    FirstLaunch(prefs);
  }
  const auto oneLaunch =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started) / 3;
  std::mt19937 random(2027);
  std::uniform_int_distribution<long> delayUs(0, oneLaunch.count());
  int leftJournals = 0;
  // A kill lands where a journal is left only now and then: rounds go on until some have.
  for (int round = 0; round < 100 || (leftJournals < 2 && round < 2000); ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const fs::path folder = dir_ / ("launch" + std::to_string(round));
    const fs::path path = folder / "prefs.db";
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const char byte = 1;
      if (::write(ready[1], &byte, 1) != 1) ::_exit(1);
      {
        Preferences prefs;
        if (!prefs.Open(path)) ::_exit(1);
        FirstLaunch(prefs);
      }
      // Closed whole: the kill finds it waiting.
      for (;;) ::pause();
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(ready[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the first launch stopped by itself: " << status;
    if (fs::exists(fs::path(path.string() + "-journal"))) ++leftJournals;

    {
      Preferences prefs;
      ASSERT_TRUE(prefs.Open(path));
      ASSERT_TRUE(prefs.IsPersistent());
      // A kill is no damage: the file is rolled back, not set aside.
      EXPECT_TRUE(prefs.SetAsidePath().empty());
      // Whole or not at all.
      if (prefs.HasKey("biFirstGame")) {
        EXPECT_EQ(prefs.GetInt("iMyJewel"), 100);
      } else {
        FirstLaunch(prefs);
      }
      prefs.SetInt("iReachedStage", round + 1);
    }
    Preferences next;
    ASSERT_TRUE(next.Open(path));
    EXPECT_EQ(next.GetInt("iReachedStage"), round + 1);
    EXPECT_EQ(next.GetInt("iMyJewel"), 100);
  }
  EXPECT_GE(leftJournals, 1);
}

}  // namespace
}  // namespace eng
