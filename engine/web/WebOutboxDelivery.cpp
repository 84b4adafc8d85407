// The web build's delivery of the reporting outbox: the same batches, answers, retries and
// back-off as the desktop's (platform/reporting/OutboxDelivery.cpp), posted with the browser's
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

#include <curl/curl.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "platform/reporting/OutboxDelivery.h"
#include "platform/reporting/ReportingEvent.h"

namespace {

struct UrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

std::unique_ptr<CURLU, UrlDeleter> ParseUrl(const std::string& url) {
  std::unique_ptr<CURLU, UrlDeleter> parsed(curl_url());
  if (parsed && curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) parsed.reset();
  return parsed;
}

std::string Part(CURLU* url, CURLUPart part) {
  char* text = nullptr;
  if (curl_url_get(url, part, &text, 0) != CURLUE_OK || !text) return {};
  std::string owned = text;
  curl_free(text);
  return owned;
}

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

OutboxDelivery::OutboxDelivery(ReportingOutbox& outbox, DeliverySettings settings)
    : outbox_(outbox), settings_(std::move(settings)), redactedUrl_(RedactUrl(settings_.url)) {}

OutboxDelivery::~OutboxDelivery() { Stop(); }

bool OutboxDelivery::IsCollectorUrl(const std::string& url, std::string* why) {
  const auto refuse = [&](const char* reason) {
    if (why) *why = reason;
    return false;
  };
  if (url.empty()) return refuse("it is empty");
  for (char c : url) {
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return refuse("it holds spaces or control characters");
  }
  const auto parsed = ParseUrl(url);
  if (!parsed) return refuse("it is not an absolute URL");
  std::string scheme = Part(parsed.get(), CURLUPART_SCHEME);
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
  if (scheme != "http" && scheme != "https") return refuse("only http and https are allowed");
  if (Part(parsed.get(), CURLUPART_HOST).empty()) return refuse("it names no host");
  return true;
}

std::string OutboxDelivery::RedactUrl(const std::string& url) {
  const auto parsed = ParseUrl(url);
  if (!parsed) return "(not a URL)";
  curl_url_set(parsed.get(), CURLUPART_USER, nullptr, 0);
  curl_url_set(parsed.get(), CURLUPART_PASSWORD, nullptr, 0);
  curl_url_set(parsed.get(), CURLUPART_OPTIONS, nullptr, 0);
  curl_url_set(parsed.get(), CURLUPART_QUERY, nullptr, 0);
  curl_url_set(parsed.get(), CURLUPART_FRAGMENT, nullptr, 0);
  const std::string redacted = Part(parsed.get(), CURLUPART_URL);
  return redacted.empty() ? "(not a URL)" : redacted;
}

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
      if (!outbox_.Remove(web->ids)) return fail("the outbox did not let go of the delivered events");
      ++counters_.iBatchesDelivered;
      counters_.iEventsDelivered += static_cast<std::int64_t>(count);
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
    return fail(fmt::format("the collector {} did not take a batch of {} event{} ({})", redactedUrl_, count,
                            count == 1 ? "" : "s", web->error));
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
  const std::vector<OutboxEntry> entries = outbox_.Oldest(static_cast<std::size_t>(std::max(1, settings_.iBatchSize)));
  if (entries.empty()) return Outcome::Empty;
  nlohmann::ordered_json events = nlohmann::ordered_json::array();
  std::vector<std::int64_t> ids;
  std::vector<std::int64_t> unreadable;
  for (const OutboxEntry& entry : entries) {
    nlohmann::ordered_json event = nlohmann::ordered_json::parse(entry.body, nullptr, false);
    if (event.is_discarded()) {
      unreadable.push_back(entry.id);
      continue;
    }
    events.push_back(std::move(event));
    ids.push_back(entry.id);
  }
  if (!unreadable.empty()) {
    eng::Log::Warning(fmt::format("reporting: {} damaged events removed from the outbox", unreadable.size()));
    if (!outbox_.Remove(unreadable)) {
      why = "the outbox did not let go of its damaged events";
      return Outcome::Failed;
    }
    if (ids.empty()) return Outcome::Delivered;
  }
  nlohmann::ordered_json batch;
  batch["sent"] = ReportingEvent::UtcNow();
  batch["dropped"] = outbox_.DroppedCount();
  batch["events"] = std::move(events);
  web->body = batch.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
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
