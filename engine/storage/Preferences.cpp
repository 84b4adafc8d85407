#include "engine/storage/Preferences.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <array>
#include <ctime>
#include <limits>
#include <optional>
#include <chrono>
#include <system_error>
#include <thread>

#include "engine/core/Log.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

// Stored as PRAGMA user_version; a file with the table but another version is left alone
// rather than read with a layout it may not have.
constexpr int kSchemaVersion = 1;
// Another process holding the file (a second copy of the game) blocks a write at most this long.
constexpr int kBusyTimeoutMs = 200;
// Opens of a file that stays busy past the timeout before it is given up for this run.
constexpr int kOpenAttempts = 8;

// A second copy of the game opening a new file at the same moment may create the table between
// this one's check and its creation: the creation then keeps that table, whose layout is checked.
// The value column has no declared type, so each value keeps the storage class it was bound
// with (integer, real or text) and the type column says how the game wrote it.
const char* CreateSql() {
  static const std::string kSql = fmt::format(
      "BEGIN IMMEDIATE;"
      "CREATE TABLE IF NOT EXISTS preferences ("
      " key TEXT PRIMARY KEY NOT NULL,"
      " type TEXT NOT NULL CHECK (type IN ('int', 'float', 'text')),"
      " value"
      ") WITHOUT ROWID;"
      "PRAGMA user_version = {};"
      "COMMIT;",
      kSchemaVersion);
  return kSql.c_str();
}

constexpr const char* kSelectSql = "SELECT type, value FROM preferences WHERE key = ?1";
constexpr const char* kUpsertSql =
    "INSERT INTO preferences (key, type, value) VALUES (?1, ?2, ?3)"
    " ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value";
constexpr const char* kDeleteSql = "DELETE FROM preferences WHERE key = ?1";
constexpr const char* kDeleteAllSql = "DELETE FROM preferences";

constexpr std::string_view TypeName(int type) {
  constexpr std::array<std::string_view, 3> kNames = {"int", "float", "text"};
  return kNames[static_cast<std::size_t>(type)];
}

// A null pointer binds SQL NULL, and an empty string_view may carry one: always pass a real
// pointer so that the empty key and the empty text stay texts.
int BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
  return sqlite3_bind_text(stmt, index, text.empty() ? "" : text.data(), static_cast<int>(text.size()),
                           SQLITE_STATIC);
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
  if (!text) return {};
  return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)));
}

// Runs a statement of fixed text whose first row (if any) is one text; `row` receives it.
int QueryText(sqlite3* db, const char* sql, std::string& row) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
      row = ColumnText(stmt, 0);
      rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
      rc = SQLITE_OK;
    }
  }
  sqlite3_finalize(stmt);
  return rc;
}

// Checks an existing preferences table column by column.
bool TableMatches(sqlite3* db) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT name, pk FROM pragma_table_info('preferences')", -1, &stmt, nullptr) !=
      SQLITE_OK) {
    sqlite3_finalize(stmt);
    return false;
  }
  constexpr std::array<std::string_view, 3> kColumns = {"key", "type", "value"};
  std::size_t count = 0;
  bool matches = true;
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    const bool isKey = count == 0;
    if (count >= kColumns.size() || ColumnText(stmt, 0) != kColumns[count] ||
        (sqlite3_column_int(stmt, 1) != 0) != isKey) {
      matches = false;
    }
    ++count;
  }
  sqlite3_finalize(stmt);
  if (!matches || count != kColumns.size()) return false;
  // The type column's check is part of the layout: a table whose check names other types (a
  // damaged schema text) would refuse every write. Every store made so far carries this text.
  std::string sql;
  if (QueryText(db, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'preferences'", sql) != SQLITE_OK) {
    return false;
  }
  return sql.find("CHECK (type IN ('int', 'float', 'text'))") != std::string::npos;
}

// quick_check reports every fault it finds in one text; the first one is enough for the log.
std::string FirstFault(std::string report) {
  constexpr std::string_view kHeader = "*** in database main ***\n";
  if (report.starts_with(kHeader)) report.erase(0, kHeader.size());
  return report.substr(0, report.find('\n'));
}

// Result codes that mean the file's content is bad, as opposed to a file that is busy, locked,
// read-only or on a failing disk, which may be perfectly good and must not be moved. A header
// whose schema format number SQLite does not know comes back as a plain SQLITE_ERROR that only
// its message tells apart.
bool IsDamage(int rc, const char* message = nullptr) {
  const int primary = rc & 0xFF;
  if (primary == SQLITE_ERROR && message != nullptr && std::string_view(message) == "unsupported file format") {
    return true;
  }
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT;
}

bool IsBusy(int rc) {
  const int primary = rc & 0xFF;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Files SQLite keeps beside a database. A log or journal left by a crash belongs to the file it
// was written for: a fresh database at the same path would otherwise replay it as its own.
constexpr std::array<const char*, 3> kSidecars = {"-wal", "-journal", "-shm"};

fs::path WithSuffix(fs::path path, std::string_view suffix) {
  path += std::string(suffix);
  return path;
}

bool Exists(const fs::path& path, std::error_code& ec) {
  return fs::exists(fs::symlink_status(path, ec)) && !ec;
}

// `<file>.corrupt-<YYYYmmdd-HHMMSS>` in local time, with `-1`, `-2`, ... added while that name
// is taken; empty (with `error` set) when no free name can be had.
fs::path AsideName(const fs::path& path, std::string& error) {
  constexpr int kMaxCounter = 1000;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  char stamp[32] = "00000000-000000";
  if (localtime_r(&now, &local)) std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const fs::path base = WithSuffix(path, fmt::format(".corrupt-{}", stamp));
  for (int counter = 0; counter <= kMaxCounter; ++counter) {
    const fs::path candidate = counter == 0 ? base : WithSuffix(base, fmt::format("-{}", counter));
    std::error_code ec;
    const bool bTaken = Exists(candidate, ec);
    if (ec && ec != std::errc::no_such_file_or_directory) {
      error = ec.message();
      return {};
    }
    if (!bTaken) return candidate;
  }
  error = fmt::format("{} set-aside copies with this time stamp exist already", kMaxCounter + 1);
  return {};
}

// Renames `path` (and any log or journal beside it) to a free set-aside name. Either all of
// them move or, as far as it can be undone, none does.
std::optional<fs::path> SetAside(const fs::path& path, std::string& error) {
  const fs::path aside = AsideName(path, error);
  if (aside.empty()) return std::nullopt;
  std::error_code ec;
  fs::rename(path, aside, ec);
  if (ec) {
    error = ec.message();
    return std::nullopt;
  }
  for (std::size_t i = 0; i < kSidecars.size(); ++i) {
    const fs::path sidecar = WithSuffix(path, kSidecars[i]);
    std::error_code existsError;
    if (!Exists(sidecar, existsError)) continue;
    fs::rename(sidecar, WithSuffix(aside, kSidecars[i]), ec);
    if (!ec) continue;
    error = fmt::format("cannot move \"{}\": {}", sidecar.string(), ec.message());
    std::error_code ignored;
    for (std::size_t j = 0; j < i; ++j) {
      fs::rename(WithSuffix(aside, kSidecars[j]), WithSuffix(path, kSidecars[j]), ignored);
    }
    fs::rename(aside, path, ignored);
    return std::nullopt;
  }
  return aside;
}

}  // namespace

Preferences::Preferences() { OpenMemoryDatabase(); }

Preferences::~Preferences() { Close(); }

bool Preferences::Open(const std::filesystem::path& path) {
  Close();
  path_ = path;
  setAsidePath_.clear();
  std::string reason;
  OpenFault fault = OpenFile(path, reason);
  // Some steps of opening (the switch to write-ahead logging, the creation of the table) wait
  // for another connection only up to the busy timeout; a second copy of the game starting on
  // the same new file can hold it that long.
  for (int attempt = 1; fault == OpenFault::Busy && attempt < kOpenAttempts; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(kBusyTimeoutMs / 4));
    fault = OpenFile(path, reason);
  }
  if (fault == OpenFault::None) {
    bPersistent_ = true;
    Log::Info(fmt::format("Preferences: opened \"{}\"", path.string()));
    return true;
  }
  std::string fate = "the file is left untouched";
  std::error_code ec;
  const bool bSomethingThere = Exists(path, ec);
  if (fault == OpenFault::Busy) {
    fate = "another program holds it; it is left untouched";
  } else if (bSomethingThere) {
    // Whatever keeps the file from being used, it is kept, renamed, for whoever wants to look
    // into it; play goes on with a new store at the usual place, so progress from now on is
    // saved again. Only a folder that cannot be written keeps the game on memory.
    std::string moveError;
    if (std::optional<fs::path> aside = SetAside(path, moveError)) {
      std::string freshReason;
      fault = OpenFile(path, freshReason);
      if (fault == OpenFault::None) {
        setAsidePath_ = *aside;
        bPersistent_ = true;
        Log::Error(fmt::format("Preferences: cannot use \"{}\": {}; it is set aside as \"{}\" and a fresh store "
                               "is started in its place",
                               path.string(), reason, aside->string()));
        return true;
      }
      fate = fmt::format("it is set aside as \"{}\", but a fresh store cannot be made in its place: {}",
                         aside->string(), freshReason);
    } else {
      fate = fmt::format("it cannot be set aside ({}) and is left untouched", moveError);
    }
  } else {
    fate = "no store can be made in its folder";
  }
  Log::Error(fmt::format("Preferences: cannot use \"{}\": {}; {}", path.string(), reason, fate));
  Log::Warning(fmt::format("Preferences: continuing with an in-memory store; changes will not be saved to \"{}\"",
                           path.string()));
  OpenMemoryDatabase();
  return false;
}

void Preferences::OpenInMemory() {
  Close();
  path_.clear();
  setAsidePath_.clear();
  OpenMemoryDatabase();
}

Preferences::OpenFault Preferences::CheckFile(const std::filesystem::path& path, bool& bHasTable,
                                               std::string& reason, bool& bNeedsWriter) {
  // Read only: a read-write connection to a file it then refuses would, on closing, checkpoint
  // a log left by a crash into that file and delete the log, changing what is set aside.
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  const auto finish = [&](OpenFault fault, std::string why) {
    reason = std::move(why);
    sqlite3_close(db);
    return fault;
  };
  bNeedsWriter = false;
  const auto sqliteFail = [&] {
    const char* message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    // A hot journal, or a log whose index this connection may not build, waits for a writer.
    bNeedsWriter = (rc & 0xFF) == SQLITE_READONLY;
    return finish(IsDamage(rc, message) ? OpenFault::Damaged : IsBusy(rc) ? OpenFault::Busy : OpenFault::Access,
                  std::string(message));
  };
  const auto damaged = [&](std::string why) { return finish(OpenFault::Damaged, std::move(why)); };
  if (rc != SQLITE_OK) return sqliteFail();
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);

  // quick_check walks every page: a damaged page that the lookups at launch would read straight
  // past is caught here, before the game writes into a broken file.
  std::string row;
  if ((rc = QueryText(db, "PRAGMA quick_check", row)) != SQLITE_OK) return sqliteFail();
  if (row != "ok") return damaged(fmt::format("the database is damaged ({})", FirstFault(row)));

  if ((rc = QueryText(db, "SELECT count(*) FROM sqlite_master", row)) != SQLITE_OK) return sqliteFail();
  const bool bEmpty = row == "0";
  if ((rc = QueryText(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'preferences'",
                      row)) != SQLITE_OK) {
    return sqliteFail();
  }
  bHasTable = row == "1";
  if (!bEmpty && !bHasTable) return damaged("it is a database without a preferences table");
  if (bHasTable) {
    if ((rc = QueryText(db, "PRAGMA user_version", row)) != SQLITE_OK) return sqliteFail();
    if (row != std::to_string(kSchemaVersion)) return damaged(fmt::format("unknown schema version {}", row));
    if (!TableMatches(db)) return damaged("its preferences table has other columns");
  }
  return finish(OpenFault::None, {});
}

Preferences::OpenFault Preferences::RecoverFile(const std::filesystem::path& path, std::string& reason) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  std::string row;
  if (rc == SQLITE_OK) {
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // The first read takes the shared lock, and with it rolls back a hot journal or rebuilds
    // the index of a log; the closing then copies the log into the file.
    rc = QueryText(db, "SELECT count(*) FROM sqlite_master", row);
  }
  const std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  if (db && sqlite3_close(db) != SQLITE_OK) sqlite3_close_v2(db);
  if (rc != SQLITE_OK) {
    reason = fmt::format("a writer cannot read it to roll back what a crash left beside it ({})", message);
    return IsBusy(rc) ? OpenFault::Busy : OpenFault::Damaged;
  }
  Log::Warning(
      fmt::format("Preferences: \"{}\" was left by a crash in the middle of a write; it is back at its last commit",
                  path.string()));
  return OpenFault::None;
}

Preferences::OpenFault Preferences::OpenFile(const std::filesystem::path& path, std::string& reason) {
  std::error_code ec;
  const bool bExisted = fs::exists(path, ec);
  if (ec) {
    reason = ec.message();
    return OpenFault::Access;
  }
  // Something else in its place (a folder, a device) is not a damaged store: never move it.
  if (bExisted && !fs::is_regular_file(path, ec)) {
    reason = "it is not a regular file";
    return OpenFault::Access;
  }
  if (!bExisted && path.has_parent_path()) {
    fs::create_directories(path.parent_path(), ec);
    if (ec) {
      reason = fmt::format("cannot create its folder: {}", ec.message());
      return OpenFault::Access;
    }
  }

  bool bHasTable = false;
  bool bNeedsWriter = false;
  if (bExisted) {
    // The read-only check may leave an empty log and an index beside the file; when it refuses
    // the file, those are its own and go, while files that were there before are kept.
    std::array<bool, kSidecars.size()> hadSidecar{};
    for (std::size_t i = 0; i < kSidecars.size(); ++i) hadSidecar[i] = Exists(WithSuffix(path, kSidecars[i]), ec);
    OpenFault fault = CheckFile(path, bHasTable, reason, bNeedsWriter);
    if (bNeedsWriter) {
      // A journal (or log) that a crash left beside the file is rolled back (or replayed) by
      // the first writer that reads the file: that is done here, and the file checked again.
      fault = RecoverFile(path, reason);
      if (fault == OpenFault::None) fault = CheckFile(path, bHasTable, reason, bNeedsWriter);
    }
    if (fault != OpenFault::None && fault != OpenFault::Busy) {
      for (std::size_t i = 0; i < kSidecars.size(); ++i) {
        if (!hadSidecar[i]) fs::remove(WithSuffix(path, kSidecars[i]), ec);
      }
    }
    if (fault != OpenFault::None) return fault;
  }

  int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  const auto fail = [&](OpenFault fault, std::string why) {
    reason = std::move(why);
    // Closing the connection also removes the log and index files it made beside the file.
    Close();
    return fault;
  };
  const auto sqliteFail = [&] {
    return fail(IsDamage(rc) ? OpenFault::Damaged : IsBusy(rc) ? OpenFault::Busy : OpenFault::Access,
                std::string(db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc)));
  };
  if (rc != SQLITE_OK) return sqliteFail();
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  if (sqlite3_db_readonly(db_, "main") == 1) return fail(OpenFault::Access, "the file is read-only");

  // The pragma answers with the mode now in force, as a row that has to be stepped.
  std::string row;
  if ((rc = QueryText(db_, "PRAGMA journal_mode = WAL", row)) != SQLITE_OK) return sqliteFail();
  if (row != "wal") {
    Log::Warning(fmt::format("Preferences: \"{}\" runs in journal mode {} instead of wal", path.string(), row));
  }
  if ((rc = sqlite3_exec(db_, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr)) != SQLITE_OK) {
    return sqliteFail();
  }
  // A header whose write version this library does not know lets every read through and
  // refuses every write (even BEGIN IMMEDIATE passes): such a file opens and checks clean, but
  // could keep nothing set in it. A write that is rolled back tells (closing the connection
  // on a failure ends its transaction).
  rc = sqlite3_exec(db_, "BEGIN IMMEDIATE; PRAGMA user_version = 0; ROLLBACK;", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    if (rc == SQLITE_READONLY) return fail(OpenFault::Damaged, "its header allows reading only");
    return sqliteFail();
  }
  if (!bHasTable) {
    if ((rc = sqlite3_exec(db_, CreateSql(), nullptr, nullptr, nullptr)) != SQLITE_OK) return sqliteFail();
    if (!TableMatches(db_)) return fail(OpenFault::Damaged, "its preferences table has other columns");
  }
  std::string prepareError;
  if (!PrepareStatements(prepareError)) return fail(OpenFault::Access, prepareError);
  return OpenFault::None;
}

void Preferences::OpenMemoryDatabase() {
  bPersistent_ = false;
  std::string reason;
  if (sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK &&
      sqlite3_exec(db_, CreateSql(), nullptr, nullptr, nullptr) == SQLITE_OK && PrepareStatements(reason)) {
    return;
  }
  // Only an exhausted memory gets here; the store then reads every key as absent and drops
  // writes, which keeps the game running.
  Log::Error(fmt::format("Preferences: cannot create an in-memory store: {}",
                         db_ ? sqlite3_errmsg(db_) : "out of memory"));
  Close();
}

bool Preferences::PrepareStatements(std::string& reason) {
  const std::array<std::pair<const char*, sqlite3_stmt**>, 4> statements = {{
      {kSelectSql, &selectStmt_},
      {kUpsertSql, &upsertStmt_},
      {kDeleteSql, &deleteStmt_},
      {kDeleteAllSql, &deleteAllStmt_},
  }};
  for (const auto& [sql, stmt] : statements) {
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr) != SQLITE_OK) {
      reason = sqlite3_errmsg(db_);
      return false;
    }
  }
  return true;
}

void Preferences::Close() {
  for (sqlite3_stmt** stmt : {&selectStmt_, &upsertStmt_, &deleteStmt_, &deleteAllStmt_}) {
    sqlite3_finalize(*stmt);
    *stmt = nullptr;
  }
  if (db_) {
    // The last connection to close checkpoints the log into the file and removes it.
    if (sqlite3_close(db_) != SQLITE_OK) {
      Log::Error(fmt::format("Preferences: closing \"{}\" failed: {}", path_.string(), sqlite3_errmsg(db_)));
      sqlite3_close_v2(db_);
    }
    db_ = nullptr;
  }
  bPersistent_ = false;
}

void Preferences::SetInt(std::string_view key, std::int32_t value) {
  if (!upsertStmt_) return;
  sqlite3_bind_int(upsertStmt_, 3, value);
  Upsert(key, ValueType::Int);
}

void Preferences::SetFloat(std::string_view key, float value) {
  if (!upsertStmt_) return;
  // SQLite stores a NaN as NULL; reading treats a NULL float as NaN again.
  sqlite3_bind_double(upsertStmt_, 3, static_cast<double>(value));
  Upsert(key, ValueType::Float);
}

void Preferences::SetString(std::string_view key, std::string_view value) {
  if (!upsertStmt_) return;
  BindText(upsertStmt_, 3, value);
  Upsert(key, ValueType::Text);
}

bool Preferences::BatchBroken() {
  // Some failures (a full disk, an I/O error) roll the whole transaction back; a write after
  // that would commit on its own, so the rest of the batch is dropped.
  if (bInBatch_ && (bBatchFailed_ || sqlite3_get_autocommit(db_) != 0)) bBatchFailed_ = true;
  return bInBatch_ && bBatchFailed_;
}

void Preferences::Upsert(std::string_view key, ValueType type) {
  if (BatchBroken()) {
    sqlite3_clear_bindings(upsertStmt_);
    return;
  }
  BindText(upsertStmt_, 1, key);
  const std::string_view typeName = TypeName(static_cast<int>(type));
  sqlite3_bind_text(upsertStmt_, 2, typeName.data(), static_cast<int>(typeName.size()), SQLITE_STATIC);
  const int rc = sqlite3_step(upsertStmt_);
  // The key and text stay bound after the reset but are never read again: every write binds
  // all three parameters anew.
  sqlite3_reset(upsertStmt_);
  if (rc != SQLITE_DONE) ReportWriteError("write", key);
}

bool Preferences::Find(std::string_view key, ValueType type) const {
  if (!selectStmt_) return false;
  BindText(selectStmt_, 1, key);
  if (sqlite3_step(selectStmt_) != SQLITE_ROW) return false;
  return ColumnText(selectStmt_, 0) == TypeName(static_cast<int>(type));
}

std::int32_t Preferences::GetInt(std::string_view key, std::int32_t def) const {
  const std::int32_t value = Find(key, ValueType::Int) ? sqlite3_column_int(selectStmt_, 1) : def;
  if (selectStmt_) sqlite3_reset(selectStmt_);
  return value;
}

float Preferences::GetFloat(std::string_view key, float def) const {
  float value = def;
  if (Find(key, ValueType::Float)) {
    value = sqlite3_column_type(selectStmt_, 1) == SQLITE_NULL
                ? std::numeric_limits<float>::quiet_NaN()
                : static_cast<float>(sqlite3_column_double(selectStmt_, 1));
  }
  if (selectStmt_) sqlite3_reset(selectStmt_);
  return value;
}

std::string Preferences::GetString(std::string_view key, std::string_view def) const {
  std::string value = Find(key, ValueType::Text) ? ColumnText(selectStmt_, 1) : std::string(def);
  if (selectStmt_) sqlite3_reset(selectStmt_);
  return value;
}

bool Preferences::HasKey(std::string_view key) const {
  if (!selectStmt_) return false;
  BindText(selectStmt_, 1, key);
  const bool bFound = sqlite3_step(selectStmt_) == SQLITE_ROW;
  sqlite3_reset(selectStmt_);
  return bFound;
}

void Preferences::DeleteKey(std::string_view key) {
  if (!deleteStmt_ || BatchBroken()) return;
  BindText(deleteStmt_, 1, key);
  const int rc = sqlite3_step(deleteStmt_);
  sqlite3_reset(deleteStmt_);
  if (rc != SQLITE_DONE) ReportWriteError("delete", key);
}

void Preferences::DeleteAll() {
  if (!deleteAllStmt_ || BatchBroken()) return;
  const int rc = sqlite3_step(deleteAllStmt_);
  sqlite3_reset(deleteAllStmt_);
  if (rc != SQLITE_DONE) ReportWriteError("delete all keys", {});
}

bool Preferences::WriteBatch(const std::function<void()>& writes) {
  if (bInBatch_) {
    writes();
    return !bBatchFailed_;
  }
  if (!db_) {
    writes();  // every write is dropped (and reported) without a database
    return false;
  }
  // IMMEDIATE takes the write lock at once, so that a second copy of the game cannot slip its
  // own write between this batch's.
  if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
    ReportWriteError("begin a batch of writes", {});
    return false;
  }
  bInBatch_ = true;
  bBatchFailed_ = false;
  writes();
  bInBatch_ = false;
  if (!bBatchFailed_ && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) return true;
  if (!bBatchFailed_) ReportWriteError("commit a batch of writes", {});
  sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  Log::Error("Preferences: a batch of writes was not kept, none of its values was changed");
  return false;
}

bool Preferences::Save() {
  if (!bPersistent_) return true;
  // Every write is committed already; a checkpoint syncs the log, copies it into the database
  // file and syncs that too. PASSIVE never waits for another reader of the file.
  std::string row;
  if (QueryText(db_, "PRAGMA wal_checkpoint(PASSIVE)", row) != SQLITE_OK) {
    ReportWriteError("save", {});
    return false;
  }
  return true;
}

void Preferences::ReportWriteError(std::string_view what, std::string_view key) {
  if (bInBatch_) bBatchFailed_ = true;
  const std::string where = bPersistent_ ? fmt::format("\"{}\"", path_.string()) : std::string("memory");
  const std::string subject = key.empty() ? std::string(what) : fmt::format("{} \"{}\"", what, key);
  Log::Error(fmt::format("Preferences: cannot {} in {}: {}", subject, where, sqlite3_errmsg(db_)));
}

}  // namespace eng
