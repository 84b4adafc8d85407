/*
 * Builds the JSON objects that reporting queues. Make stamps each with an id and a time, and the
 * ordered JSON type keeps fields added later behind these four.
 */
#include "platform/reporting/ReportingEvent.h"

#include <chrono>
#include <ctime>
#include <mutex>
#include <random>

#include <fmt/format.h>

nlohmann::ordered_json ReportingEvent::Make(std::string_view service, std::string_view kind) {
  nlohmann::ordered_json event;
  event["id"] = NewId();
  event["time"] = UtcNow();
  event["service"] = service;
  event["kind"] = kind;
  return event;
}

std::string ReportingEvent::NewId() {
  // Seeded from the system's entropy once; the game's own generator stays untouched, so that
  // reporting never changes a seeded run.
  static std::mutex mutex;
  static std::mt19937_64 generator{[] {
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
  }()};
  // Each draw changes the shared generator, so the pair is drawn under the lock.
  std::lock_guard lock(mutex);
  const std::uint64_t high = generator();
  const std::uint64_t low = generator();
  // Zero padding keeps the length at 32: high 1 and low 255 end in "1" and "ff".
  return fmt::format("{:016x}{:016x}", high, low);
}

std::string ReportingEvent::UtcNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  // tm_year counts from 1900 and tm_mon from 0: 100 and 1 print as 2000-02.
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                     utc.tm_hour, utc.tm_min, utc.tm_sec, millis);
}
