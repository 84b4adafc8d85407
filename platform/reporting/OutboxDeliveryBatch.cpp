// What the desktop's and the web page's delivery share: how a collector's URL is judged and
// shown, and the batches they send and take out of the outbox.
#include <curl/curl.h>
#include <fmt/format.h>

#include <algorithm>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "platform/reporting/OutboxDelivery.h"
#include "platform/reporting/ReportingEvent.h"

namespace {

struct UrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct TextDeleter {
  void operator()(char* text) const { curl_free(text); }
};

std::unique_ptr<CURLU, UrlDeleter> ParseUrl(const std::string& url) {
  std::unique_ptr<CURLU, UrlDeleter> parsed(curl_url());
  // Without a default scheme: "collector.example/x" is refused instead of guessed.
  if (parsed && curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) parsed.reset();
  return parsed;
}

std::string Part(CURLU* url, CURLUPart part) {
  char* text = nullptr;
  if (curl_url_get(url, part, &text, 0) != CURLUE_OK || !text) return {};
  std::unique_ptr<char, TextDeleter> owned(text);
  return owned.get();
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
  // Credentials and query strings are where secrets travel in a URL: neither reaches the log.
  curl_url_set(parsed.get(), CURLUPART_USER, nullptr, 0);
  curl_url_set(parsed.get(), CURLUPART_PASSWORD, nullptr, 0);
  curl_url_set(parsed.get(), CURLUPART_OPTIONS, nullptr, 0);
  curl_url_set(parsed.get(), CURLUPART_QUERY, nullptr, 0);
  curl_url_set(parsed.get(), CURLUPART_FRAGMENT, nullptr, 0);
  const std::string redacted = Part(parsed.get(), CURLUPART_URL);
  return redacted.empty() ? "(not a URL)" : redacted;
}

OutboxDelivery::Outcome OutboxDelivery::NextBatch(std::string& body, std::vector<std::int64_t>& ids,
                                                  std::string& why) {
  const std::vector<OutboxEntry> entries = outbox_.Oldest(static_cast<std::size_t>(std::max(1, settings_.iBatchSize)));
  if (entries.empty()) return Outcome::Empty;
  nlohmann::ordered_json events = nlohmann::ordered_json::array();
  ids.clear();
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
    // Only this program writes the outbox: a row that is not JSON was damaged on disk and can
    // never be delivered; it would block every event behind it.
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
  body = batch.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return Outcome::Delivered;
}

bool OutboxDelivery::TakeDelivered(const std::vector<std::int64_t>& ids, std::string& why) {
  if (!outbox_.RemoveDelivered(ids)) {
    // Taken but still queued: the batch goes again later, and the collector drops the repeat.
    why = "the outbox did not let go of the delivered events";
    return false;
  }
  std::lock_guard lock(mutex_);
  ++counters_.iBatchesDelivered;
  counters_.iEventsDelivered += static_cast<std::int64_t>(ids.size());
  return true;
}

std::string OutboxDelivery::NotTaken(std::size_t count, const std::string& answer) const {
  return fmt::format("the collector {} did not take a batch of {} event{} ({})", redactedUrl_, count,
                     count == 1 ? "" : "s", answer);
}
