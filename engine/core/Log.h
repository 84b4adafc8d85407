#pragma once
/// Logging at three levels (information, warning, error) through spdlog, with an in-memory
/// capture that tests read; a fourth, debug, for lines per packet or per read; summary lines,
/// information a run reports about itself; and the run's log file in the user folder.

#include <filesystem>
#include <mutex>
#include <optional>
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
///
/// Every line goes to the captures and, once `OpenRunFile` has run, to the run's log file. The
/// terminal (standard error) shows every line until the run is quiet (`OpenRunFile` or
/// `SetTerminalQuiet`); from then on only warnings, errors and summary lines, unless the
/// environment sets WALLFALL_LOG=info (information lines too) or WALLFALL_LOG=debug (everything).
class Log {
 public:
  /// The variable that asks for more lines on the terminal ("info" or "debug").
  static constexpr const char* kLevelVariable = "WALLFALL_LOG";
  /// The name of the current run's log file in its folder; earlier runs' are `wallfall.1.log`
  /// (the one before) and so on.
  static constexpr const char* kFileName = "wallfall.log";
  /// The number of runs whose log files are kept, the current one included.
  static constexpr int kKeptRuns = 5;

  /// Writes an information line (milestones, never per frame).
  static void Info(std::string_view text);
  /// Writes an information line that the terminal shows even when it is quiet: what the run
  /// reports about itself at its end (frames, stage reached, where the log is).
  static void Summary(std::string_view text);
  /// Writes a warning line (a surprise that was recovered from).
  static void Warning(std::string_view text);
  /// Writes an error line (an operation failed and its caller sees that).
  static void Error(std::string_view text);
  /// Writes a debug line (routine events too frequent for information lines): captured and in
  /// the log file always, on the terminal only when WALLFALL_LOG=debug is set.
  static void Debug(std::string_view text);
  /// Writes a line at the given level.
  static void Write(LogLevel level, std::string_view text);
  /// Turns printing to the terminal on or off (captures and the log file are unaffected).
  static void SetConsoleEnabled(bool enabled);
  /// Quiet: the terminal shows warnings, errors and summary lines only (unless WALLFALL_LOG
  /// asks for more); not quiet: every line but debug lines (all of them with WALLFALL_LOG=debug).
  static void SetTerminalQuiet(bool quiet);

  /// Starts the run's log file `kFileName` in `folder` (which must exist): the files of earlier
  /// runs move one number up, the oldest beyond `keep` runs is removed, and every line from now
  /// on, debug lines included, is written to the new file, which is flushed at each warning or
  /// error and when it is closed. Makes the terminal quiet. Returns the file's path, or none
  /// with `error` set when it cannot be written (the terminal is then left as it was).
  [[nodiscard]] static std::optional<std::filesystem::path> OpenRunFile(const std::filesystem::path& folder,
                                                                        int keep = kKeptRuns,
                                                                        std::string* error = nullptr);
  /// Flushes and closes the run's log file; lines go to the terminal and captures only.
  static void CloseRunFile();
  /// The open run file's path; none when no file is open.
  static std::optional<std::filesystem::path> RunFilePath();
  /// Flushes the run's log file.
  static void Flush();

 private:
  static void WriteLine(LogLevel level, std::string_view text, bool bSummary);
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
