#pragma once
/// The key-value preferences store: 32-bit integers, floats and texts by key, kept in a
/// database file that survives between launches.
///
/// Writes go through at once: every Set, DeleteKey and DeleteAll is its own committed
/// transaction, so a crash of the game loses nothing that was set before it. Writes that only
/// make sense together go through `WriteBatch`, one transaction for all of them. The database runs
/// with a write-ahead log and synchronous=NORMAL, which leaves the newest commits exposed only
/// to a power loss or an operating-system crash; `Save()` closes that gap by checkpointing the
/// log into the database file, with both files synced. The destructor closes the database,
/// which checkpoints as well.
///
/// A journal or log that a crash left beside the file is rolled back or replayed first, as the
/// first writer of the file does, with a warning naming the file.
///
/// A file that cannot be used for any reason (not a database, damaged, truncated, another
/// schema, a folder or a read-only file in its place, a journal that cannot be rolled back) is
/// set aside: renamed, never deleted or changed, to `<file>.corrupt-<YYYYmmdd-HHMMSS>` (with
/// `-1`, `-2`, ... added when that name is taken), together with any log or journal beside it.
/// An error line names both files, and play goes on with a fresh database at the original path,
/// which is saved as usual. Only when nothing can be set aside or made there (a folder that
/// cannot be written), or while another program holds the file locked, is nothing changed: the
/// store logs an error naming the file, warns that changes will not be kept, and continues in
/// memory so that the game runs on.
///
/// Main thread only.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

/// Integers, floats and texts by key, backed by a database file or held in memory.
class Preferences {
 public:
  /// Starts as an empty in-memory store; call `Open` to use a file.
  Preferences();
  /// Closes the database (which flushes it, as `Save` does).
  ~Preferences();
  Preferences(const Preferences&) = delete;
  Preferences& operator=(const Preferences&) = delete;

  /// Opens (or creates, with any missing folders) the database at `path`. A file that cannot be
  /// used is set aside and a fresh database made in its place (true; see `SetAsidePath`). False
  /// when no database can be made at `path` or the file stays locked: the file is left untouched
  /// and the store continues in memory.
  [[nodiscard]] bool Open(const std::filesystem::path& path);
  /// Switches to a fresh, empty store that lives in memory only (tests, headless runs).
  void OpenInMemory();
  /// True when the values are kept in a file, false for an in-memory store.
  bool IsPersistent() const { return bPersistent_; }
  /// The file last given to `Open`, empty when none was.
  const std::filesystem::path& Path() const { return path_; }
  /// Where the last `Open` moved a damaged file to; empty when it moved none.
  const std::filesystem::path& SetAsidePath() const { return setAsidePath_; }

  /// Stores an integer under `key`, replacing a value of any type.
  void SetInt(std::string_view key, std::int32_t value);
  /// Stores a float under `key`, replacing a value of any type.
  void SetFloat(std::string_view key, float value);
  /// Stores a UTF-8 text under `key`, replacing a value of any type.
  void SetString(std::string_view key, std::string_view value);

  /// The integer under `key`; `def` when absent or stored with another type.
  std::int32_t GetInt(std::string_view key, std::int32_t def = 0) const;
  /// The float under `key`; `def` when absent or stored with another type.
  float GetFloat(std::string_view key, float def = 0.0f) const;
  /// The text under `key`; `def` when absent or stored with another type.
  std::string GetString(std::string_view key, std::string_view def = {}) const;
  /// True when `key` holds a value of any type.
  bool HasKey(std::string_view key) const;

  /// Removes `key`; nothing happens when it is absent.
  void DeleteKey(std::string_view key);
  /// Removes every key.
  void DeleteAll();
  /// Runs `writes` (calls of Set, DeleteKey and DeleteAll on this store) as one transaction:
  /// after a crash, or when any of them or the commit fails, none of them is kept. False, with
  /// an error logged, when they were not kept. A batch inside a batch joins the outer one.
  [[nodiscard]] bool WriteBatch(const std::function<void()>& writes);
  /// Makes every write so far durable on disk. False (with an error logged) when that failed;
  /// always true in memory.
  bool Save();

 private:
  enum class ValueType { Int, Float, Text };
  // Why a file could not be opened: its content is bad, or it cannot be reached or written as
  // it stands; either way it is set aside when its folder allows.
  /// Busy: another connection held the file for longer than the busy timeout (a second copy of
  /// the game creating it at the same moment); the open is tried again a few times.
  enum class OpenFault { None, Damaged, Access, Busy };

  [[nodiscard]] OpenFault OpenFile(const std::filesystem::path& path, std::string& reason);
  // Checks an existing file on a read-only connection; `bHasTable` tells whether it holds the
  // store's table already, `bNeedsWriter` that the check stopped at a journal or log left by a
  // crash, which only a writer may roll back or replay.
  [[nodiscard]] static OpenFault CheckFile(const std::filesystem::path& path, bool& bHasTable, std::string& reason,
                                           bool& bNeedsWriter);
  // Lets a writer roll back the journal (or replay the log) beside an existing file.
  [[nodiscard]] static OpenFault RecoverFile(const std::filesystem::path& path, std::string& reason);
  [[nodiscard]] bool PrepareStatements(std::string& reason);
  void OpenMemoryDatabase();
  void Close();
  // Positions selectStmt_ on the row of `key` with the given type; the caller resets it.
  bool Find(std::string_view key, ValueType type) const;
  // Binds key and type into upsertStmt_ (whose value is bound already) and runs it.
  void Upsert(std::string_view key, ValueType type);
  // True when the running batch has failed, so that its later writes are dropped.
  bool BatchBroken();
  // Logs a failed write; inside a batch it also marks the batch as failed.
  void ReportWriteError(std::string_view what, std::string_view key);

  sqlite3* db_ = nullptr;
  sqlite3_stmt* selectStmt_ = nullptr;
  sqlite3_stmt* upsertStmt_ = nullptr;
  sqlite3_stmt* deleteStmt_ = nullptr;
  sqlite3_stmt* deleteAllStmt_ = nullptr;
  std::filesystem::path path_;
  std::filesystem::path setAsidePath_;
  bool bPersistent_ = false;
  bool bInBatch_ = false;      // a WriteBatch is running
  bool bBatchFailed_ = false;  // a write of the running batch failed
};

}  // namespace eng
