/*
 * Sends a line of text to up to three outputs in turn: the live captures, the run's file and the
 * terminal. The public level methods all funnel into WriteLine, which takes the capture lock and
 * the file lock one after the other, not nested. Captures and file get the line whatever its
 * level, while the terminal also depends on the console switch, the quiet flag and the
 * environment. OpenRunFile closes the current file, shifts older ones up a number and only then
 * installs a new logger.
 */
#include "engine/core/Log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace eng {
namespace {

std::mutex gCaptureMutex;
// Not owned: a capture adds itself when constructed and removes itself when destroyed, both under
// gCaptureMutex.
std::vector<LogCapture*> gCaptures;
std::atomic<bool> gConsole{true};
std::atomic<bool> gQuiet{false};

std::mutex gFileMutex;
// Null while no run file is open; set and reset together with gFilePath under gFileMutex.
std::shared_ptr<spdlog::logger> gFile;
std::optional<std::filesystem::path> gFilePath;

// What WALLFALL_LOG asks the terminal for: 0 nothing more, 1 information lines, 2 debug lines too.
int RequestedDetail() {
  // Read once, on first use, so a later change to the environment has no effect. The match is
  // exact: "DEBUG" counts as 0.
  static const int detail = [] {
    const char* level = std::getenv(Log::kLevelVariable);
    if (!level) return 0;
    if (std::strcmp(level, "debug") == 0) return 2;
    if (std::strcmp(level, "info") == 0) return 1;
    return 0;
  }();
  return detail;
}

spdlog::logger& Console() {
  static std::shared_ptr<spdlog::logger> logger = [] {
    auto l = std::make_shared<spdlog::logger>("wallfall", std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
    l->set_pattern("[%l] %v");
    l->set_level(spdlog::level::debug);  // the choice of lines is made in ShowsOnTerminal
    return l;
  }();
  return *logger;
}

bool ShowsOnTerminal(LogLevel level, bool bSummary) {
  const int detail = RequestedDetail();
  switch (level) {
    case LogLevel::Warning:
    case LogLevel::Error: return true;
    // With quiet on and detail 0, a plain information line is dropped here but a summary line
    // still passes.
    case LogLevel::Info: return bSummary || detail >= 1 || !gQuiet.load();
    case LogLevel::Debug: return detail >= 2;
  }
  return false;
}

spdlog::level::level_enum SpdLevel(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return spdlog::level::info;
    case LogLevel::Warning: return spdlog::level::warn;
    case LogLevel::Error: return spdlog::level::err;
    case LogLevel::Debug: return spdlog::level::debug;
  }
  return spdlog::level::info;
}

// For n = 2 the stem "wallfall", ".2" and the extension ".log" give wallfall.2.log; 0 is the
// current run's file.
std::filesystem::path NumberedFile(const std::filesystem::path& folder, int n) {
  if (n == 0) return folder / Log::kFileName;
  const std::filesystem::path name(Log::kFileName);
  return folder / (name.stem().string() + "." + std::to_string(n) + name.extension().string());
}

}  // namespace

void Log::WriteLine(LogLevel level, std::string_view text, bool bSummary) {
  {
    std::lock_guard lock(gCaptureMutex);
    // Holding the list lock through the loop makes a capture's destructor wait, so no pointer dies
    // while in use. Append then takes the capture's own mutex, so the order is list first, capture
    // second.
    for (LogCapture* c : gCaptures) c->Append(level, text);
  }
  {
    std::lock_guard lock(gFileMutex);
    // The text is passed as an argument, not as the format, so braces in it are printed as they
    // stand.
    if (gFile) gFile->log(SpdLevel(level), "{}", text);
  }
  if (gConsole.load() && ShowsOnTerminal(level, bSummary)) Console().log(SpdLevel(level), "{}", text);
}

void Log::Info(std::string_view text) { WriteLine(LogLevel::Info, text, false); }
void Log::Summary(std::string_view text) { WriteLine(LogLevel::Info, text, true); }
void Log::Warning(std::string_view text) { WriteLine(LogLevel::Warning, text, false); }
void Log::Error(std::string_view text) { WriteLine(LogLevel::Error, text, false); }
void Log::Debug(std::string_view text) { WriteLine(LogLevel::Debug, text, false); }
void Log::Write(LogLevel level, std::string_view text) { WriteLine(level, text, false); }

void Log::SetConsoleEnabled(bool enabled) { gConsole = enabled; }

void Log::SetTerminalQuiet(bool quiet) { gQuiet = quiet; }

std::optional<std::filesystem::path> Log::OpenRunFile(const std::filesystem::path& folder, int keep,
                                                      std::string* error) {
  namespace fs = std::filesystem;
  // The old logger must let go of its file before that file is renamed below. It also means that a
  // failed open leaves no run file active.
  CloseRunFile();
  // At least the current file is kept; with 0 the removal below would work on number -1. With keep
  // = 1 the previous file is removed and the loop does not run.
  keep = std::max(keep, 1);
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    if (error) *error = "'" + folder.string() + "' is not a folder";
    return std::nullopt;
  }
  // The oldest kept file goes; each other one moves a number up, and the current name is free.
  fs::remove(NumberedFile(folder, keep - 1), ec);
  // Goes from high to low so that each target name is already free. With keep = 5, number 4 is
  // removed, then 3 becomes 4, 2 becomes 3, 1 becomes 2 and the unnumbered file becomes 1.
  for (int n = keep - 2; n >= 0; --n) {
    const fs::path from = NumberedFile(folder, n);
    if (fs::exists(from, ec)) fs::rename(from, NumberedFile(folder, n + 1), ec);
  }
  const fs::path path = NumberedFile(folder, 0);
  std::shared_ptr<spdlog::logger> file;
  try {
    auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path.string(), true);
    file = std::make_shared<spdlog::logger>("wallfall-file", std::move(sink));
  } catch (const spdlog::spdlog_ex& e) {
    if (error) *error = e.what();
    return std::nullopt;
  }
  file->set_pattern("%Y-%m-%d %H:%M:%S.%e [%l] %v");
  // A spdlog logger starts at the information level, which would drop debug lines before they
  // reach the file.
  file->set_level(spdlog::level::debug);
  file->flush_on(spdlog::level::warn);
  {
    // Locked only for the swap, so other threads can log during the set-up; their lines miss both
    // the old file and the new one.
    std::lock_guard lock(gFileMutex);
    gFile = std::move(file);
    gFilePath = path;
  }
  gQuiet = true;
  return path;
}

void Log::CloseRunFile() {
  std::lock_guard lock(gFileMutex);
  if (gFile) gFile->flush();
  gFile.reset();
  gFilePath.reset();
}

std::optional<std::filesystem::path> Log::RunFilePath() {
  std::lock_guard lock(gFileMutex);
  return gFilePath;
}

void Log::Flush() {
  std::lock_guard lock(gFileMutex);
  if (gFile) gFile->flush();
}

LogCapture::LogCapture() {
  std::lock_guard lock(gCaptureMutex);
  gCaptures.push_back(this);
}

LogCapture::~LogCapture() {
  std::lock_guard lock(gCaptureMutex);
  gCaptures.erase(std::remove(gCaptures.begin(), gCaptures.end(), this), gCaptures.end());
}

std::vector<LogLine> LogCapture::Lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
  std::lock_guard lock(mutex_);
  return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& l) {
    return l.level == level && l.text.find(fragment) != std::string::npos;
  });
}

bool LogCapture::Contains(std::string_view fragment) const {
  std::lock_guard lock(mutex_);
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](const LogLine& l) { return l.text.find(fragment) != std::string::npos; });
}

int LogCapture::Count(LogLevel level) const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.level == level; }));
}

void LogCapture::Clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

void LogCapture::Append(LogLevel level, std::string_view text) {
  std::lock_guard lock(mutex_);
  lines_.push_back({level, std::string(text)});
}

}  // namespace eng
