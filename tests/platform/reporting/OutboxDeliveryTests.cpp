#include <gtest/gtest.h>

#include <asio.hpp>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "platform/reporting/OutboxDelivery.h"
#include "platform/reporting/ReportingOutbox.h"
#include "tests/common/Polling.h"
#include "tests/platform/reporting/LocalCollector.h"

namespace {

using wftest::Eventually;  // the delivery runs on its own thread

using namespace std::chrono_literals;

DeliverySettings FastSettings(const std::string& url) {
  DeliverySettings settings;
  settings.url = url;
  settings.iBatchSize = 3;
  settings.iFirstRetryMs = 20;
  settings.iMaxRetryMs = 80;
  settings.iRequestTimeoutMs = 5000;
  return settings;
}

std::string Event(int n) { return nlohmann::json{{"id", "e" + std::to_string(n)}, {"n", n}}.dump(); }

std::vector<std::string> Ids(const std::vector<nlohmann::json>& events) {
  std::vector<std::string> ids;
  for (const nlohmann::json& event : events) ids.push_back(event.value("id", ""));
  return ids;
}

std::vector<std::string> IdsOf(const wftest::LocalCollector::Request& request) {
  const nlohmann::json batch = nlohmann::json::parse(request.body, nullptr, false);
  return batch.is_object() ? Ids(batch["events"].get<std::vector<nlohmann::json>>()) : std::vector<std::string>{};
}

TEST(OutboxDelivery, BatchesArePostedAsJsonInOrderAndLeaveTheOutboxOnceTaken) {
  wftest::LocalCollector collector;
  ReportingOutbox outbox;
  for (int n = 1; n <= 7; ++n) ASSERT_TRUE(outbox.Enqueue(Event(n)));
  OutboxDelivery delivery(outbox, FastSettings(collector.Url()));
  delivery.Start();
  ASSERT_TRUE(collector.WaitForTakenEvents(7));
  ASSERT_TRUE(Eventually([&] { return outbox.Count() == 0; }));
  delivery.Stop();

  const std::vector<wftest::LocalCollector::Request> requests = collector.Requests();
  ASSERT_EQ(requests.size(), 3u);  // 3 + 3 + 1
  for (const auto& request : requests) {
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/events");
    EXPECT_EQ(request.contentType, "application/json");
    const nlohmann::json batch = nlohmann::json::parse(request.body);
    EXPECT_TRUE(batch["sent"].is_string());
    EXPECT_EQ(batch["dropped"], 0);
  }
  EXPECT_EQ(Ids(collector.TakenEvents()), (std::vector<std::string>{"e1", "e2", "e3", "e4", "e5", "e6", "e7"}));
  const DeliveryCounters counters = delivery.Counters();
  EXPECT_EQ(counters.iBatchesDelivered, 3);
  EXPECT_EQ(counters.iEventsDelivered, 7);
  EXPECT_EQ(counters.iFailedAttempts, 0);
}

TEST(OutboxDelivery, EventsQueuedLaterGoWhenTheDeliveryIsWoken) {
  wftest::LocalCollector collector;
  ReportingOutbox outbox;
  DeliverySettings settings = FastSettings(collector.Url());
  settings.iPollMs = 600000;  // only the wake can send them in time
  OutboxDelivery delivery(outbox, settings);
  delivery.Start();
  ASSERT_TRUE(outbox.Enqueue(Event(1)));
  delivery.Wake();
  ASSERT_TRUE(collector.WaitForTakenEvents(1));
  EXPECT_EQ(Ids(collector.TakenEvents()), std::vector<std::string>{"e1"});
}

TEST(OutboxDelivery, ACollectorAnswering500GetsTheSameBatchAgainLater) {
  eng::LogCapture log;
  wftest::LocalCollector collector;
  collector.SetStatus(500);
  ReportingOutbox outbox;
  ASSERT_TRUE(outbox.Enqueue(Event(1)));
  ASSERT_TRUE(outbox.Enqueue(Event(2)));
  OutboxDelivery delivery(outbox, FastSettings(collector.Url()));
  delivery.Start();
  ASSERT_TRUE(collector.WaitForRequests(3));  // the first try and two retries
  EXPECT_EQ(outbox.Count(), 2u);
  collector.SetStatus(200);
  ASSERT_TRUE(collector.WaitForTakenEvents(2));
  ASSERT_TRUE(Eventually([&] { return outbox.Count() == 0; }));
  delivery.Stop();

  const auto requests = collector.Requests();
  for (const auto& request : requests) EXPECT_EQ(IdsOf(request), (std::vector<std::string>{"e1", "e2"}));
  EXPECT_EQ(Ids(collector.TakenEvents()), (std::vector<std::string>{"e1", "e2"}));
  EXPECT_GE(delivery.Counters().iFailedAttempts, 2);
  // One warning for the whole streak of failures, one line when the collector takes them again.
  EXPECT_EQ(log.Count(eng::LogLevel::Warning), 1);
  EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "did not take a batch of 2 events (HTTP 500)"));
  EXPECT_TRUE(log.Contains(eng::LogLevel::Info, "takes events again"));
}

TEST(OutboxDelivery, ACollectorThatIsDownGetsTheBatchOnceItIsUp) {
  const std::uint16_t port = wftest::LocalCollector::FreePort();
  ReportingOutbox outbox;
  ASSERT_TRUE(outbox.Enqueue(Event(1)));
  OutboxDelivery delivery(outbox, FastSettings(wftest::LocalCollector::UrlFor(port)));
  delivery.Start();
  ASSERT_TRUE(Eventually([&] { return delivery.Counters().iFailedAttempts >= 2; }));
  EXPECT_EQ(outbox.Count(), 1u);
  wftest::LocalCollector collector(port);
  ASSERT_TRUE(collector.WaitForTakenEvents(1));
  ASSERT_TRUE(Eventually([&] { return outbox.Count() == 0; }));
  EXPECT_EQ(Ids(collector.TakenEvents()), std::vector<std::string>{"e1"});
}

TEST(OutboxDelivery, StoppingCutsAnUnansweredRequestShortAndKeepsItsEvents) {
  // A listening socket that never accepts: the connection opens, the answer never comes.
  asio::io_context io;
  asio::ip::tcp::acceptor silent(io, asio::ip::tcp::endpoint(asio::ip::address_v4::loopback(), 0));
  ReportingOutbox outbox;
  ASSERT_TRUE(outbox.Enqueue(Event(1)));
  DeliverySettings settings = FastSettings(wftest::LocalCollector::UrlFor(silent.local_endpoint().port()));
  settings.iRequestTimeoutMs = 600000;  // only the stop can end the request before the test's time runs out
  OutboxDelivery delivery(outbox, settings);
  delivery.Start();
  std::this_thread::sleep_for(100ms);  // let the request go out
  delivery.Stop();
  EXPECT_FALSE(delivery.Running());
  EXPECT_EQ(outbox.Count(), 1u);
  EXPECT_EQ(delivery.Counters().iFailedAttempts, 0);  // quitting is no failure of the collector
}

TEST(OutboxDelivery, TheDroppedCountTravelsWithEachBatch) {
  wftest::LocalCollector collector;
  ReportingOutbox outbox;
  outbox.SetCapacity(2);
  for (int n = 1; n <= 5; ++n) ASSERT_TRUE(outbox.Enqueue(Event(n)));
  OutboxDelivery delivery(outbox, FastSettings(collector.Url()));
  delivery.Start();
  ASSERT_TRUE(collector.WaitForTakenEvents(2));
  const nlohmann::json batch = nlohmann::json::parse(collector.Requests().at(0).body);
  EXPECT_EQ(batch["dropped"], 3);
  EXPECT_EQ(Ids(collector.TakenEvents()), (std::vector<std::string>{"e4", "e5"}));
}

TEST(OutboxDeliveryUrl, OnlyHttpAndHttpsCollectorsAreTakenAndSecretsStayOutOfTheLog) {
  const struct {
    const char* url;
    bool valid;
    const char* redacted;
  } cases[] = {
      {"http://127.0.0.1:8080/events", true, "http://127.0.0.1:8080/events"},
      {"https://collector.example/v1/batch", true, "https://collector.example/v1/batch"},
      {"HTTPS://collector.example/", true, "https://collector.example/"},
      {"https://user:s3cret@collector.example/in?key=abc#x", true, "https://collector.example/in"},
      {"file:///etc/passwd", false, ""},
      {"ftp://collector.example/", false, ""},
      {"collector.example/events", false, "(not a URL)"},
      {"http://", false, ""},
      {"http://collector.example/a b", false, ""},
      {"", false, "(not a URL)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    std::string why;
    EXPECT_EQ(OutboxDelivery::IsCollectorUrl(c.url, &why), c.valid) << why;
    if (c.valid) {
      EXPECT_TRUE(why.empty());
    }
    if (*c.redacted) {
      EXPECT_EQ(OutboxDelivery::RedactUrl(c.url), c.redacted);
    }
    EXPECT_EQ(OutboxDelivery::RedactUrl(c.url).find("s3cret"), std::string::npos);
  }
}

}  // namespace
