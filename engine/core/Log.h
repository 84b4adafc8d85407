#pragma once
/// Logging at three levels (information, warning, error) through spdlog, with an in-memory
/// capture that tests read; and a fourth, debug, for lines per packet or per read that the
/// console shows only when WALLFALL_LOG=debug is set.

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

/// The three log levels of the game, and the debug level below them.
enum class LogLevel { Info, Warning, Error, Debug };

/// One captured log line.
struct LogLine {
  LogLevel level;
  std::string text;
};

/// The process-wide log. Thread-safe.
class Log {
 public:
  /// Writes an information line (milestones, never per frame).
  static void Info(std::string_view text);
  /// Writes a warning line (a surprise that was recovered from).
  static void Warning(std::string_view text);
  /// Writes an error line (an operation failed and its caller sees that).
  static void Error(std::string_view text);
  /// Writes a debug line (routine events too frequent for information lines); captured always,
  /// printed only when the environment sets WALLFALL_LOG=debug.
  static void Debug(std::string_view text);
  /// Writes a line at the given level.
  static void Write(LogLevel level, std::string_view text);
  /// Turns printing to the console on or off (capture is unaffected).
  static void SetConsoleEnabled(bool enabled);
};

/// Collects every log line written while it exists; used by tests to assert on log texts.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  /// A copy of the lines captured so far.
  std::vector<LogLine> Lines() const;
  /// True when a line at `level` contains `fragment`.
  bool Contains(LogLevel level, std::string_view fragment) const;
  /// True when any line contains `fragment`.
  bool Contains(std::string_view fragment) const;
  /// Number of lines at `level`.
  int Count(LogLevel level) const;
  /// Forgets the lines captured so far.
  void Clear();

 private:
  friend class Log;
  void Append(LogLevel level, std::string_view text);
  mutable std::mutex mutex_;
  std::vector<LogLine> lines_;
};

}  // namespace eng
