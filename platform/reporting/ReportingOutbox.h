#pragma once
/// The durable queue of reported events: every event is committed to a database file in the
/// user folder before `Enqueue` returns, and leaves it only when a collector has taken it, so
/// that neither a crash nor a run without network loses what was reported.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

/// One queued event: its place in the queue and its JSON text.
struct OutboxEntry {
  std::int64_t id = 0;  // grows with every event ever queued in the file, never reused
  std::string body;
};

/// A bounded first-in first-out queue of event texts in a database file (or in memory).
///
/// Each write is one committed transaction with the log synced, so an event that `Enqueue`
/// accepted survives a crash of the game or of the machine. When the queue is full, the oldest
/// events make room for the new one; how many were dropped is counted in the file for good.
/// A file that cannot be used (damaged, read-only, not a database) is left untouched: an error
/// names it and the queue lives in memory for the run.
///
/// Thread-safe: the game adds events on the main thread while the delivery reads and removes
/// them on its own.
class ReportingOutbox {
 public:
  /// File name of the outbox inside the user folder.
  static constexpr const char* kFileName = "outbox.db";
  /// Events kept at most unless `SetCapacity` says otherwise.
  static constexpr std::size_t kDefaultCapacity = 5000;

  /// Starts as an empty queue in memory; `Open` moves it to a file.
  ReportingOutbox();
  ~ReportingOutbox();
  ReportingOutbox(const ReportingOutbox&) = delete;
  ReportingOutbox& operator=(const ReportingOutbox&) = delete;

  /// Opens (or creates, with its folder) the outbox at `path`. False, with an error logged, when
  /// the file cannot be used: the queue then lives in memory and the file is not touched.
  [[nodiscard]] bool Open(const std::filesystem::path& path);
  /// Switches to a fresh, empty queue in memory.
  void OpenInMemory();
  /// True when the queue is kept in a file.
  bool IsPersistent() const;

  /// The largest number of events kept (at least 1).
  std::size_t Capacity() const;
  /// Changes the bound; a smaller bound drops the oldest events at the next `Enqueue`.
  void SetCapacity(std::size_t capacity);

  /// Commits one event's JSON text at the end of the queue, dropping (and counting) the oldest
  /// events first when the queue is full. False, with an error logged, when it was not written.
  [[nodiscard]] bool Enqueue(std::string_view body);
  /// `Enqueue` for an event that this outbox takes only once ever, marked by `onceKey` in the
  /// same transaction (the install report). False when it was taken before or not written.
  [[nodiscard]] bool EnqueueOnce(std::string_view onceKey, std::string_view body);
  /// Up to `maxCount` of the oldest events, oldest first; they stay queued until `Remove`.
  std::vector<OutboxEntry> Oldest(std::size_t maxCount) const;
  /// Removes the events with these ids (a collector took them). False when that failed.
  [[nodiscard]] bool Remove(const std::vector<std::int64_t>& ids);
  /// `Remove` for a batch that a collector took: those of its events that a full queue dropped
  /// while the batch was on its way were delivered after all, and leave the dropped count in the
  /// same transaction.
  [[nodiscard]] bool RemoveDelivered(const std::vector<std::int64_t>& ids);
  /// Events queued now.
  std::size_t Count() const;
  /// Events dropped from the front of a full queue since the file was made.
  std::int64_t DroppedCount() const;

 private:
  [[nodiscard]] bool OpenDatabase(const std::string& target, std::string& reason);
  [[nodiscard]] bool Insert(std::string_view onceKey, std::string_view body, bool& bTaken);
  [[nodiscard]] bool RemoveIds(const std::vector<std::int64_t>& ids, bool bDelivered);
  std::int64_t MetaValue(std::string_view key) const;
  void Close();

  mutable std::mutex mutex_;
  sqlite3* db_ = nullptr;
  std::filesystem::path path_;
  std::size_t iCapacity_ = kDefaultCapacity;
  bool bPersistent_ = false;
  bool bWarnedFull_ = false;  // the first drop of a run is logged, later ones only counted
};
