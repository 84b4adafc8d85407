/*
 * Delivers each log line first to the registered captures and then, when the console is on, to a
 * spdlog logger on stderr. Captures enter and leave a shared list under one mutex, which Write
 * holds while it delivers, so a capture cannot be destroyed in the middle of an Append. Each
 * capture guards its own lines with a second mutex.
 */
#include "engine/core/Log.h"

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
std::vector<LogCapture*> gCaptures;
std::atomic<bool> gConsole{true};

// Built on first use, so WALLFALL_LOG is read once, when the first line reaches the console; later
// changes to it have no effect.
spdlog::logger& Console() {
  static std::shared_ptr<spdlog::logger> logger = [] {
    auto l = std::make_shared<spdlog::logger>("wallfall", std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
    l->set_pattern("[%l] %v");
    const char* level = std::getenv("WALLFALL_LOG");
    l->set_level(level && std::strcmp(level, "debug") == 0 ? spdlog::level::debug : spdlog::level::info);
    return l;
  }();
  return *logger;
}

}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }
void Log::Debug(std::string_view text) { Write(LogLevel::Debug, text); }

void Log::Write(LogLevel level, std::string_view text) {
  {
    std::lock_guard lock(gCaptureMutex);
    // Append takes the capture's own mutex inside this lock. The query methods take only the inner
    // one, so the two cannot deadlock.
    for (LogCapture* c : gCaptures) c->Append(level, text);
  }
  // Tested after the captures are served, so they also record lines the console drops, whether it
  // is off or its level hides debug.
  if (!gConsole.load()) return;
  switch (level) {
    // The text goes in as an argument, not as the format string, so braces in a message print as
    // they stand.
    case LogLevel::Info: Console().info("{}", text); break;
    case LogLevel::Warning: Console().warn("{}", text); break;
    case LogLevel::Error: Console().error("{}", text); break;
    case LogLevel::Debug: Console().debug("{}", text); break;
  }
}

void Log::SetConsoleEnabled(bool enabled) { gConsole = enabled; }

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
