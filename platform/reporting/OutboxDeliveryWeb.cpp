// The web build's delivery of the reporting outbox: the same batches (OutboxDeliveryBatch.cpp),
// answers, retries and back-off as the desktop's (OutboxDelivery.cpp), posted with the browser's
// fetch from timers on the page's one thread instead of from a thread of their own, which a
// page without shared memory cannot start. Flush cannot wait in a page: it sends what is
// queued and answers at once.
#ifdef __EMSCRIPTEN__
#include <emscripten/eventloop.h>
#include <emscripten/fetch.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "engine/core/Log.h"
#include "platform/reporting/OutboxDelivery.h"

namespace {

std::string Seconds(int ms) { return fmt::format("{:g} s", ms / 1000.0); }

}  // namespace

/// What the page's delivery keeps between its timers and its requests (behind `curl_`).
struct WebDelivery {
  OutboxDelivery* owner = nullptr;
  void (OutboxDelivery::*step)() = nullptr;  // the delivery's next step (Run), for the callbacks
  long timer = 0;                       // the pending timer, 0 for none
  emscripten_fetch_t* fetch = nullptr;  // the request in flight
  std::string body;                     // its batch
  std::vector<std::int64_t> ids;        // its events
  bool bAnswered = false;               // its answer came: status and error hold it
  long status = 0;
  std::string error;
  int retryMs = 0;
  std::int64_t failedInARow = 0;
  bool bDeliveredOnce = false;
};

namespace {

void ScheduleAttempt(WebDelivery& web, int ms) {
  if (web.timer) emscripten_clear_timeout(web.timer);
  web.timer = emscripten_set_timeout(
      [](void* data) {
        auto* w = static_cast<WebDelivery*>(data);
        w->timer = 0;
        (w->owner->*w->step)();
      },
      std::max(0, ms), &web);
}

// The answer to a batch's request, or its failure (no connection, a refusal by the browser's
// cross-origin rules, a time-out): handled by the delivery's next step at once.
void Answered(emscripten_fetch_t* fetch) {
  auto* web = static_cast<WebDelivery*>(fetch->userData);
  web->status = fetch->status;
  web->error = fetch->status == 0 ? "no answer (no connection, a time-out or the browser's cross-origin rules)"
                                  : "HTTP " + std::to_string(fetch->status);
  web->bAnswered = true;
  web->fetch = nullptr;
  emscripten_fetch_close(fetch);
  (web->owner->*web->step)();
}

}  // namespace

void OutboxDelivery::Start() {
  if (curl_) return;
  auto* web = new WebDelivery;
  web->owner = this;
  web->step = &OutboxDelivery::Run;
  web->retryMs = std::clamp(settings_.iFirstRetryMs, 1, std::max(1, settings_.iMaxRetryMs));
  curl_ = web;
  bStop_ = false;
  bWoken_ = true;  // what earlier runs left goes first
  ScheduleAttempt(*web, 0);
}

void OutboxDelivery::Wake() {
  auto* web = static_cast<WebDelivery*>(curl_);
  bWoken_ = true;
  // New events wait for a back-off as well: the collector asked for room.
  if (web && !bBackingOff_ && !web->fetch) ScheduleAttempt(*web, 0);
}

void OutboxDelivery::Stop() {
  bStop_ = true;
  auto* web = static_cast<WebDelivery*>(curl_);
  if (!web) return;
  if (web->timer) emscripten_clear_timeout(web->timer);
  // Closing a request in flight aborts it without calling back: its events stay queued.
  if (web->fetch) emscripten_fetch_close(web->fetch);
  curl_ = nullptr;
  delete web;
}

bool OutboxDelivery::Flush(std::chrono::milliseconds) {
  Wake();
  return outbox_.Count() == 0;
}

DeliveryCounters OutboxDelivery::Counters() const { return counters_; }

// One step, from a timer or an answer: the answer of the request in flight is taken (the
// batch leaves the outbox on a 2xx status; anything else backs off), else the next batch goes,
// else the delivery looks again after iPollMs (events of another copy of the game).
void OutboxDelivery::Run() {
  auto* web = static_cast<WebDelivery*>(curl_);
  if (!web || bStop_) return;
  const auto fail = [&](const std::string& why) {
    ++counters_.iFailedAttempts;
    // Only the first failure of a streak is logged, as on the desktop.
    if (++web->failedInARow == 1) {
      eng::Log::Warning(fmt::format("reporting: {}; the events stay in the outbox, trying again in {} and "
                                    "less often after each further failure",
                                    why, Seconds(web->retryMs)));
    }
    bBackingOff_ = true;
    ScheduleAttempt(*web, web->retryMs);
    web->retryMs = web->retryMs >= settings_.iMaxRetryMs / 2 ? settings_.iMaxRetryMs : web->retryMs * 2;
  };
  if (web->bAnswered) {
    web->bAnswered = false;
    const std::size_t count = web->ids.size();
    if (web->status >= 200 && web->status < 300) {
      if (std::string why; !TakeDelivered(web->ids, why)) return fail(why);
      if (web->failedInARow > 0) {
        eng::Log::Info(fmt::format("reporting: the collector {} takes events again, after {} failed attempts",
                                   redactedUrl_, web->failedInARow));
      } else if (!web->bDeliveredOnce) {
        eng::Log::Info("reporting: delivering events to " + redactedUrl_);
      }
      web->bDeliveredOnce = true;
      web->failedInARow = 0;
      web->retryMs = std::clamp(settings_.iFirstRetryMs, 1, std::max(1, settings_.iMaxRetryMs));
      ScheduleAttempt(*web, 0);
      return;
    }
    return fail(NotTaken(count, web->error));
  }
  if (web->fetch) return;
  bWoken_ = false;
  bBackingOff_ = false;
  bSettled_ = false;
  std::string why;
  switch (DeliverOneBatch(why)) {
    case Outcome::Empty:
      bSettled_ = true;  // all sent: the delivery waits again
      ScheduleAttempt(*web, settings_.iPollMs);
      break;
    case Outcome::Failed: fail(why); break;
    case Outcome::Delivered:
      if (!web->fetch) ScheduleAttempt(*web, 0);  // only damaged events were removed
      break;
  }
}

// Builds the oldest batch and starts its request: Delivered once it is on its way (or when
// only damaged events were removed), Empty without events, Failed when the outbox holds on.
OutboxDelivery::Outcome OutboxDelivery::DeliverOneBatch(std::string& why) {
  auto* web = static_cast<WebDelivery*>(curl_);
  std::vector<std::int64_t> ids;
  if (const Outcome batch = NextBatch(web->body, ids, why); batch != Outcome::Delivered || ids.empty()) return batch;
  web->ids = std::move(ids);
  std::string error;
  (void)Post(web->body, error);
  return Outcome::Delivered;
}

// Starts the request of the batch in `body`; its answer comes to Run() through Answered().
std::optional<long> OutboxDelivery::Post(const std::string& body, std::string&) {
  auto* web = static_cast<WebDelivery*>(curl_);
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, "POST");
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  static const char* const kHeaders[] = {"Content-Type", "application/json", nullptr};
  attr.requestHeaders = kHeaders;
  attr.requestData = body.data();
  attr.requestDataSize = body.size();
  attr.timeoutMSecs = static_cast<unsigned>(std::max(1, settings_.iRequestTimeoutMs));
  attr.userData = web;
  attr.onsuccess = Answered;
  attr.onerror = Answered;
  web->fetch = emscripten_fetch(&attr, settings_.url.c_str());
  return std::nullopt;
}

#endif  // __EMSCRIPTEN__
