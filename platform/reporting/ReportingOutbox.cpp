/*
 * Keeps event bodies in an SQLite queue, in a file when one can be opened and otherwise in memory,
 * until a sender takes them out. Insert appends a body and drops the oldest beyond the capacity;
 * the sender copies a batch with Oldest and later hands its ids back, so reading alone removes
 * nothing. Rows, once-only marks and the drop counter change together in one transaction or not at
 * all. All database work happens under mutex_, which OpenDatabase, Close and MetaValue expect
 * their caller to hold. A null db_ means no database could be opened, and the queue then takes and
 * returns nothing.
 */
#include "platform/reporting/ReportingOutbox.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <algorithm>
#include <system_error>

#include "engine/core/Log.h"

namespace {

namespace fs = std::filesystem;

// Another copy of the game holding the file blocks a write at most this long.
constexpr int kBusyTimeoutMs = 500;

// AUTOINCREMENT keeps ids growing past deleted rows, so the queue's order is the ids' order even
// after it has been emptied. The meta table holds the drop counter and the once-only marks.
constexpr const char* kCreateSql =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE IF NOT EXISTS events (id INTEGER PRIMARY KEY AUTOINCREMENT, body TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;"
    "PRAGMA user_version = 1;"
    "COMMIT;";

// Shares the meta table with the once-only marks, whose "once:" prefix keeps a mark named
// "dropped" from touching this counter.
constexpr const char* kDroppedKey = "dropped";

// SQLITE_TRANSIENT makes SQLite copy the text at once, so the view may end before the statement
// runs. The length is passed along, so the view needs no terminating zero.
int BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
  // A null pointer would bind SQL NULL: the empty text keeps a real one.
  return sqlite3_bind_text(stmt, index, text.empty() ? "" : text.data(), static_cast<int>(text.size()),
                           SQLITE_TRANSIENT);
}

/// A prepared statement finalized when it goes out of scope.
class Statement {
 public:
  // A failed prepare leaves stmt_ null, which sqlite3_finalize accepts, so the destructor needs no
  // test.
  Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool Ok() const { return rc_ == SQLITE_OK; }
  sqlite3_stmt* Get() const { return stmt_; }
  /// Steps once: SQLITE_ROW, SQLITE_DONE or an error. Only for a statement that is `Ok`.
  int Step() { return sqlite3_step(stmt_); }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int rc_ = SQLITE_OK;
};

bool Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

}  // namespace

// The queue takes events from construction on, before Open names a file.
ReportingOutbox::ReportingOutbox() { OpenInMemory(); }

ReportingOutbox::~ReportingOutbox() {
  std::lock_guard lock(mutex_);
  Close();
}

void ReportingOutbox::Close() {
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

bool ReportingOutbox::OpenDatabase(const std::string& target, std::string& reason) {
  Close();
  int rc = sqlite3_open_v2(target.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // The message belongs to the connection, so it is copied before Close. db_ is null only when
  // SQLite could not allocate a connection; the result code then supplies the text.
  const auto fail = [&] {
    reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    Close();
    return false;
  };
  if (rc != SQLITE_OK) return fail();
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  // SQLite may open a write-protected file read-only and still report success, so the open's
  // result alone does not prove that events can be stored.
  if (sqlite3_db_readonly(db_, "main") == 1) {
    Close();
    reason = "the file is read-only";
    return false;
  }
  // WAL with a synced log on every commit: an accepted event survives a power cut as well as a
  // crash. The game reports a handful of events a session, so the cost (about 0.3 ms) is moot.
  {
    Statement mode(db_, "PRAGMA journal_mode = WAL");
    if (!mode.Ok() || mode.Step() != SQLITE_ROW) return fail();
  }
  // The synchronous level belongs to the connection, not the file, so each open sets it, and it
  // must come before kCreateSql begins its transaction.
  if (!Exec(db_, "PRAGMA synchronous = FULL") || !Exec(db_, kCreateSql)) return fail();
  // A database of another program with tables of the same names but other columns.
  Statement check(db_, "SELECT count(*) FROM events WHERE id < 0 OR body IS NULL");
  if (!check.Ok() || check.Step() != SQLITE_ROW) return fail();
  return true;
}

// Replaces the current database without carrying its events over, so what was queued in memory
// before this call is gone. On false the queue still works, in memory, if that could be opened.
bool ReportingOutbox::Open(const std::filesystem::path& path) {
  std::lock_guard lock(mutex_);
  std::error_code ec;
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
  std::string reason;
  // A path that does not exist yet passes, and OpenDatabase creates the file.
  if (!ec && fs::exists(path, ec) && !fs::is_regular_file(path, ec)) reason = "it is not a regular file";
  if (ec) reason = ec.message();
  if (reason.empty() && OpenDatabase(path.string(), reason)) {
    path_ = path;
    bPersistent_ = true;
    bWarnedFull_ = false;
    return true;
  }
  eng::Log::Error(fmt::format("reporting: cannot use the outbox \"{}\" ({}); it is left as it is, and this run's "
                              "events are kept in memory only",
                              path.string(), reason));
  std::string memoryReason;
  if (!OpenDatabase(":memory:", memoryReason)) eng::Log::Error("reporting: no outbox in memory: " + memoryReason);
  path_.clear();
  bPersistent_ = false;
  return false;
}

void ReportingOutbox::OpenInMemory() {
  std::lock_guard lock(mutex_);
  std::string reason;
  if (!OpenDatabase(":memory:", reason)) eng::Log::Error("reporting: no outbox in memory: " + reason);
  path_.clear();
  bPersistent_ = false;
  bWarnedFull_ = false;
}

bool ReportingOutbox::IsPersistent() const {
  std::lock_guard lock(mutex_);
  return bPersistent_;
}

std::size_t ReportingOutbox::Capacity() const {
  std::lock_guard lock(mutex_);
  return iCapacity_;
}

void ReportingOutbox::SetCapacity(std::size_t capacity) {
  std::lock_guard lock(mutex_);
  // At least 1, or Insert would drop the very event it had just added. Lowering the capacity
  // deletes nothing by itself: with 10 events queued and a capacity of 4, the next Insert counts
  // 11 and drops 7.
  iCapacity_ = std::max<std::size_t>(capacity, 1);
}

bool ReportingOutbox::Enqueue(std::string_view body) {
  bool bTaken = false;
  return Insert({}, body, bTaken);
}

bool ReportingOutbox::EnqueueOnce(std::string_view onceKey, std::string_view body) {
  bool bTaken = false;
  // Insert also succeeds when the mark was there already; bTaken tells that case apart, so true
  // means this call queued the event.
  return Insert(onceKey, body, bTaken) && !bTaken;
}

bool ReportingOutbox::Insert(std::string_view onceKey, std::string_view body, bool& bTaken) {
  std::lock_guard lock(mutex_);
  if (!db_) return false;
  const auto fail = [&](const char* what) {
    eng::Log::Error(fmt::format("reporting: an event was not queued ({}: {})", what, sqlite3_errmsg(db_)));
    Exec(db_, "ROLLBACK");
    return false;
  };
  // Takes the write lock up front, so the count below cannot be changed by another copy of the
  // game before the commit.
  if (!Exec(db_, "BEGIN IMMEDIATE")) return fail("begin");
  if (!onceKey.empty()) {
    const std::string key = "once:" + std::string(onceKey);
    Statement mark(db_, "INSERT OR IGNORE INTO meta (key, value) VALUES (?1, 1)");
    if (!mark.Ok() || BindText(mark.Get(), 1, key) != SQLITE_OK || mark.Step() != SQLITE_DONE) return fail("mark");
    // The ignored insert also ends in SQLITE_DONE; zero changed rows shows that the key existed. A
    // failure further down rolls the new mark back with the event, so the key can be tried again.
    if (sqlite3_changes(db_) == 0) {
      bTaken = true;
      Exec(db_, "ROLLBACK");
      return true;
    }
  }
  {
    Statement insert(db_, "INSERT INTO events (body) VALUES (?1)");
    if (!insert.Ok() || BindText(insert.Get(), 1, body) != SQLITE_OK || insert.Step() != SQLITE_DONE) {
      return fail("insert");
    }
  }
  std::int64_t count = 0;
  {
    Statement counter(db_, "SELECT count(*) FROM events");
    if (!counter.Ok() || counter.Step() != SQLITE_ROW) return fail("count");
    count = sqlite3_column_int64(counter.Get(), 0);
  }
  // Signed, so a queue with room gives a negative number: 3 events with a capacity of 100 make
  // -97.
  const std::int64_t excess = count - static_cast<std::int64_t>(iCapacity_);
  if (excess > 0) {
    Statement drop(db_, "DELETE FROM events WHERE id IN (SELECT id FROM events ORDER BY id LIMIT ?1)");
    if (!drop.Ok() || sqlite3_bind_int64(drop.Get(), 1, excess) != SQLITE_OK || drop.Step() != SQLITE_DONE) {
      return fail("drop");
    }
    // The first drop creates the row, later ones add to it: 5 stored and an excess of 2 make 7.
    Statement counted(db_,
                      "INSERT INTO meta (key, value) VALUES (?1, ?2)"
                      " ON CONFLICT (key) DO UPDATE SET value = value + excluded.value");
    if (!counted.Ok() || BindText(counted.Get(), 1, kDroppedKey) != SQLITE_OK ||
        sqlite3_bind_int64(counted.Get(), 2, excess) != SQLITE_OK || counted.Step() != SQLITE_DONE) {
      return fail("count the dropped");
    }
  }
  if (!Exec(db_, "COMMIT")) return fail("commit");
  if (excess > 0 && !bWarnedFull_) {
    bWarnedFull_ = true;
    eng::Log::Warning(fmt::format("reporting: the outbox is full ({} events); the oldest are dropped to make room, "
                                  "{} so far",
                                  iCapacity_, MetaValue(kDroppedKey)));
  }
  return true;
}

std::vector<OutboxEntry> ReportingOutbox::Oldest(std::size_t maxCount) const {
  std::lock_guard lock(mutex_);
  std::vector<OutboxEntry> entries;
  if (!db_ || maxCount == 0) return entries;
  Statement select(db_, "SELECT id, body FROM events ORDER BY id LIMIT ?1");
  if (!select.Ok() || sqlite3_bind_int64(select.Get(), 1, static_cast<std::int64_t>(maxCount)) != SQLITE_OK) {
    return entries;
  }
  while (select.Step() == SQLITE_ROW) {
    // The text is valid only until the next step, so it is copied into the entry.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select.Get(), 1));
    const auto size = static_cast<std::size_t>(sqlite3_column_bytes(select.Get(), 1));
    entries.push_back({sqlite3_column_int64(select.Get(), 0), text ? std::string(text, size) : std::string()});
  }
  return entries;
}

bool ReportingOutbox::Remove(const std::vector<std::int64_t>& ids) { return RemoveIds(ids, false); }

bool ReportingOutbox::RemoveDelivered(const std::vector<std::int64_t>& ids) { return RemoveIds(ids, true); }

bool ReportingOutbox::RemoveIds(const std::vector<std::int64_t>& ids, bool bDelivered) {
  std::lock_guard lock(mutex_);
  if (!db_) return false;
  if (ids.empty()) return true;
  const auto fail = [&] {
    eng::Log::Error(fmt::format("reporting: delivered events stay in the outbox ({})", sqlite3_errmsg(db_)));
    Exec(db_, "ROLLBACK");
    return false;
  };
  if (!Exec(db_, "BEGIN IMMEDIATE")) return fail();
  Statement remove(db_, "DELETE FROM events WHERE id = ?1");
  if (!remove.Ok()) return fail();
  // Only the delivery removes events, one batch at a time: an event of its batch that is gone
  // already was dropped by a full queue after the batch was taken.
  std::int64_t goneBefore = 0;
  for (std::int64_t id : ids) {
    // A statement that has been stepped must be reset before it takes a new value.
    sqlite3_reset(remove.Get());
    if (sqlite3_bind_int64(remove.Get(), 1, id) != SQLITE_OK || sqlite3_step(remove.Get()) != SQLITE_DONE) {
      return fail();
    }
    if (sqlite3_changes(db_) == 0) ++goneBefore;
  }
  // These events were counted as dropped but did reach the collector: with 12 dropped and 3 of the
  // batch gone, the counter returns to 9. An id listed twice would count as gone too, so ids must
  // not repeat.
  if (bDelivered && goneBefore > 0) {
    Statement uncount(db_, "UPDATE meta SET value = max(0, value - ?2) WHERE key = ?1");
    if (!uncount.Ok() || BindText(uncount.Get(), 1, kDroppedKey) != SQLITE_OK ||
        sqlite3_bind_int64(uncount.Get(), 2, goneBefore) != SQLITE_OK || uncount.Step() != SQLITE_DONE) {
      return fail();
    }
  }
  if (!Exec(db_, "COMMIT")) return fail();
  return true;
}

std::size_t ReportingOutbox::Count() const {
  std::lock_guard lock(mutex_);
  if (!db_) return 0;
  Statement counter(db_, "SELECT count(*) FROM events");
  if (!counter.Ok() || counter.Step() != SQLITE_ROW) return 0;
  return static_cast<std::size_t>(sqlite3_column_int64(counter.Get(), 0));
}

std::int64_t ReportingOutbox::DroppedCount() const {
  std::lock_guard lock(mutex_);
  return MetaValue(kDroppedKey);
}

// Takes no lock, because Insert calls it with mutex_ held. A key without a row, such as the
// counter before the first drop, reads as 0.
std::int64_t ReportingOutbox::MetaValue(std::string_view key) const {
  if (!db_) return 0;
  Statement select(db_, "SELECT value FROM meta WHERE key = ?1");
  if (!select.Ok() || BindText(select.Get(), 1, key) != SQLITE_OK || select.Step() != SQLITE_ROW) return 0;
  return sqlite3_column_int64(select.Get(), 0);
}
