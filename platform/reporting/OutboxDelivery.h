#pragma once
/// Delivery of the outbox to a collector: batches of events posted as JSON over HTTP on a
/// thread of its own, with retry and back-off (OutboxDelivery.cpp); in a web page from timers
/// with the browser's fetch (OutboxDeliveryWeb.cpp). What both send, and how a URL is judged,
/// is in OutboxDeliveryBatch.cpp.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/reporting/ReportingOutbox.h"

/// How the delivery talks to its collector.
struct DeliverySettings {
  std::string url;                 // the collector (http or https); events are posted to it as they are
  int iBatchSize = 50;             // = 50  // events per request at most
  int iFirstRetryMs = 2000;        // = 2000  // wait after the first failure; doubles with each further one
  int iMaxRetryMs = 300000;        // = 300000  // the longest wait between two attempts (5 minutes)
  int iRequestTimeoutMs = 15000;   // = 15000  // one request's whole time, connecting included
  int iPollMs = 60000;             // = 60000  // looks at the outbox this often even unwoken (another copy's events)
};

/// What the collector was sent and answered, for tests and the log.
struct DeliveryCounters {
  std::int64_t iBatchesDelivered = 0;
  std::int64_t iEventsDelivered = 0;
  std::int64_t iFailedAttempts = 0;
};

/// Posts the oldest events of an outbox to the collector, one batch at a time, each batch
/// removed only after the collector answered it with a 2xx status. A failure (no connection,
/// a time-out, any other status) keeps the batch and tries it again after a wait that doubles
/// from `iFirstRetryMs` up to `iMaxRetryMs`; a success resets the wait. A batch whose answer is
/// lost is sent again, so a collector takes each event at least once and tells repeats apart by
/// the events' "id".
///
/// The body of a request: {"sent": <UTC time>, "dropped": <events the outbox dropped so far>,
/// "events": [<event>, ...]} with Content-Type application/json.
///
/// `Start`, `Wake` and `Stop` may be called from any thread; the requests run on the
/// delivery's own thread, which never touches the game's scene.
class OutboxDelivery {
 public:
  /// Delivers `outbox` (which must outlive it) as `settings` say; nothing runs before `Start`.
  OutboxDelivery(ReportingOutbox& outbox, DeliverySettings settings);
  /// Stops as `Stop` does.
  ~OutboxDelivery();
  OutboxDelivery(const OutboxDelivery&) = delete;
  OutboxDelivery& operator=(const OutboxDelivery&) = delete;

  /// Starts the delivery thread, which at once sends what the outbox holds from earlier runs.
  void Start();
  /// Tells the thread that new events are queued: they go now unless a back-off is running.
  void Wake();
  /// Sends what is queued now and waits up to `timeout` until the outbox is empty or a batch
  /// failed; returns at once during a back-off. True when the outbox is empty.
  bool Flush(std::chrono::milliseconds timeout);
  /// Stops the thread, cutting a request short; undelivered events stay in the outbox.
  void Stop();
  /// True between `Start` and `Stop`.
  bool Running() const { return thread_.joinable(); }
  /// A copy of the counters so far.
  DeliveryCounters Counters() const;

  /// `url` as a log line may show it: without user name, password, query or fragment.
  static std::string RedactUrl(const std::string& url);
  /// True when `url` is an absolute http or https URL with a host; `why` says what is wrong.
  static bool IsCollectorUrl(const std::string& url, std::string* why = nullptr);

 private:
  enum class Outcome { Empty, Delivered, Failed };

  void Run();
  // Sends the oldest batch; on failure `why` says what went wrong.
  Outcome DeliverOneBatch(std::string& why);
  // The oldest events as one request body, rows that are not JSON removed on the way: Empty
  // without events, Failed when the outbox holds on to such rows, else Delivered with `body` and
  // `ids` set (`ids` empty when only such rows were removed).
  Outcome NextBatch(std::string& body, std::vector<std::int64_t>& ids, std::string& why);
  // Takes a batch that the collector answered with a 2xx status out of the outbox and counts
  // it; false (with `why`) when the outbox holds on to it.
  bool TakeDelivered(const std::vector<std::int64_t>& ids, std::string& why);
  // Why a batch of `count` events did not go: the collector's `answer` (a status or an error).
  std::string NotTaken(std::size_t count, const std::string& answer) const;
  // Posts `body`; the HTTP status, or none when no answer came (with `error` set).
  std::optional<long> Post(const std::string& body, std::string& error);

  ReportingOutbox& outbox_;
  const DeliverySettings settings_;
  const std::string redactedUrl_;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable settled_;  // the thread has sent all it could and waits again
  bool bWoken_ = false;
  bool bSettled_ = false;
  bool bBackingOff_ = false;
  std::atomic<bool> bStop_ = false;
  DeliveryCounters counters_;
  void* curl_ = nullptr;  // the thread's own connection handle, reused between requests
};
