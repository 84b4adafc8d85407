#include "platform/reporting/OutboxDelivery.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <algorithm>
#include <memory>

#include "engine/core/Log.h"

namespace {

using Clock = std::chrono::steady_clock;

size_t DiscardBody(char*, size_t size, size_t count, void*) { return size * count; }

// libcurl asks this during a request; a non-zero answer aborts it, so that quitting the game
// never waits for a slow collector.
int AbortWhenStopping(void* stop, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<std::atomic<bool>*>(stop)->load() ? 1 : 0;
}

struct ListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

std::string Seconds(int ms) { return fmt::format("{:g} s", ms / 1000.0); }

}  // namespace

void OutboxDelivery::Start() {
  if (thread_.joinable()) return;
  static std::once_flag globalInit;
  std::call_once(globalInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  bStop_ = false;
  {
    std::lock_guard lock(mutex_);
    bWoken_ = true;  // what earlier runs left goes first
  }
  thread_ = std::thread([this] { Run(); });
}

void OutboxDelivery::Wake() {
  {
    std::lock_guard lock(mutex_);
    bWoken_ = true;
  }
  wake_.notify_one();
}

void OutboxDelivery::Stop() {
  {
    std::lock_guard lock(mutex_);
    bStop_ = true;
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
}

bool OutboxDelivery::Flush(std::chrono::milliseconds timeout) {
  if (!thread_.joinable()) return outbox_.Count() == 0;
  const auto deadline = Clock::now() + timeout;
  std::unique_lock lock(mutex_);
  // Again while events remain: one may have come after the thread's last look at the outbox.
  while (!bBackingOff_ && !bStop_ && outbox_.Count() > 0) {
    bWoken_ = true;
    bSettled_ = false;
    wake_.notify_one();
    if (!settled_.wait_until(lock, deadline, [&] { return bSettled_ || bStop_.load(); })) break;
  }
  lock.unlock();
  return outbox_.Count() == 0;
}

DeliveryCounters OutboxDelivery::Counters() const {
  std::lock_guard lock(mutex_);
  return counters_;
}

void OutboxDelivery::Run() {
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
  if (!curl) {
    eng::Log::Error("reporting: no HTTP client; events stay in the outbox");
    return;
  }
  curl_ = curl.get();
  // At least a millisecond: a zero wait would double to zero and spin.
  const int firstRetryMs = std::clamp(settings_.iFirstRetryMs, 1, std::max(1, settings_.iMaxRetryMs));
  int retryMs = firstRetryMs;
  std::int64_t failedInARow = 0;
  bool bDeliveredOnce = false;
  Clock::time_point nextAttempt = Clock::now();
  while (!bStop_) {
    {
      std::unique_lock lock(mutex_);
      bSettled_ = true;
      settled_.notify_all();
      if (bBackingOff_) {
        // New events wait for the back-off as well: the collector asked for room.
        wake_.wait_until(lock, nextAttempt, [&] { return bStop_.load(); });
      } else {
        wake_.wait_for(lock, std::chrono::milliseconds(settings_.iPollMs), [&] { return bStop_ || bWoken_; });
      }
      bWoken_ = false;
      bBackingOff_ = false;
      bSettled_ = false;
    }
    while (!bStop_) {
      std::string why;
      const Outcome outcome = DeliverOneBatch(why);
      if (outcome == Outcome::Empty) break;
      if (outcome == Outcome::Delivered) {
        if (failedInARow > 0) {
          eng::Log::Info(fmt::format("reporting: the collector {} takes events again, after {} failed attempts",
                                     redactedUrl_, failedInARow));
        } else if (!bDeliveredOnce) {
          eng::Log::Info("reporting: delivering events to " + redactedUrl_);
        }
        bDeliveredOnce = true;
        failedInARow = 0;
        retryMs = firstRetryMs;
        continue;
      }
      if (bStop_) break;  // a request cut short by quitting is no failure of the collector
      {
        std::lock_guard lock(mutex_);
        ++counters_.iFailedAttempts;
      }
      // Only the first failure of a streak is logged: a collector down for an hour would
      // otherwise write a line every few minutes.
      if (++failedInARow == 1) {
        eng::Log::Warning(fmt::format("reporting: {}; the events stay in the outbox, trying again in {} and "
                                      "less often after each further failure",
                                      why, Seconds(retryMs)));
      }
      nextAttempt = Clock::now() + std::chrono::milliseconds(retryMs);
      retryMs = retryMs >= settings_.iMaxRetryMs / 2 ? settings_.iMaxRetryMs : retryMs * 2;
      std::lock_guard lock(mutex_);
      bBackingOff_ = true;
      break;
    }
  }
  curl_ = nullptr;
}

OutboxDelivery::Outcome OutboxDelivery::DeliverOneBatch(std::string& why) {
  std::string body;
  std::vector<std::int64_t> ids;
  if (const Outcome batch = NextBatch(body, ids, why); batch != Outcome::Delivered || ids.empty()) return batch;
  std::string error;
  const std::optional<long> status = Post(body, error);
  if (status && *status >= 200 && *status < 300) return TakeDelivered(ids, why) ? Outcome::Delivered : Outcome::Failed;
  why = NotTaken(ids.size(), status ? fmt::format("HTTP {}", *status) : error);
  return Outcome::Failed;
}

std::optional<long> OutboxDelivery::Post(const std::string& body, std::string& error) {
  CURL* curl = static_cast<CURL*>(curl_);
  // Reset keeps the connection cache: a collector that keeps connections open is reused.
  curl_easy_reset(curl);
  std::unique_ptr<curl_slist, ListDeleter> headers(curl_slist_append(nullptr, "Content-Type: application/json"));
  // No "Expect: 100-continue" pause before the body.
  headers.reset(curl_slist_append(headers.release(), "Expect:"));
  char errorText[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl, CURLOPT_URL, settings_.url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);  // a redirect is an answer that did not take the batch
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(settings_.iRequestTimeoutMs));
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(settings_.iRequestTimeoutMs));
  curl_easy_setopt(curl, CURLOPT_POST, 1L);
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "wallfall-reporting/1");
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, DiscardBody);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, AbortWhenStopping);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &bStop_);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
  const CURLcode rc = curl_easy_perform(curl);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
  if (rc != CURLE_OK) {
    error = errorText[0] ? std::string(errorText) : std::string(curl_easy_strerror(rc));
    return std::nullopt;
  }
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  return status;
}
