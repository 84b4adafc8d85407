/*
 * Runs the reporting service against a local collector, with a scripted native class supplying the
 * SIM country and a temporary folder holding the outbox. A launch combines country, stored answer
 * and run origin into a consent state; when that state permits it, recorded events pass through
 * the outbox to a delivery thread and on to the collector. The tests follow that path across
 * relaunches, refusals, bot and replay runs and a killed process. Delivery runs on its own thread,
 * so tests wait for the collector or shut the service down before they look at what arrived.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/scene/World.h"
#include "engine/storage/Preferences.h"
#include "platform/native/TWNative.h"
#include "platform/reporting/AdjustHelper.h"
#include "platform/reporting/AnalyticsSdk.h"
#include "platform/reporting/DesktopAttributionSdk.h"
#include "platform/reporting/ReportingEvent.h"
#include "platform/reporting/ReportingService.h"
#include "tests/common/ScriptedNativeClass.h"
#include "tests/common/TempDir.h"
#include "tests/common/Polling.h"
#include "tests/platform/reporting/LocalCollector.h"

namespace {

using wftest::Eventually;  // the delivery runs on its own thread

using namespace std::chrono_literals;

// The number `n` travels with the event, so a test can tell at the collector which event arrived
// and in which order.
nlohmann::ordered_json Event(int n) {
  nlohmann::ordered_json event = ReportingEvent::Make("analytics", "test");
  event["n"] = n;
  return event;
}

// `service` is a reference into `world`, so `world` must be declared before it. The store, folder
// and collector outlive a single launch, which lets a test shut down and launch again on the same
// data.
struct ReportingServiceFixture : ::testing::Test {
  wftest::TempDir dir;
  std::shared_ptr<wftest::ScriptedNativeClass> sim = std::make_shared<wftest::ScriptedNativeClass>();
  eng::Preferences store;
  std::unique_ptr<wftest::LocalCollector> collector = std::make_unique<wftest::LocalCollector>();
  eng::World world;
  // The world's service, which its desktop services report to.
  ReportingService& service = ReportingService::Of(world);

  void SetUp() override { TWNative::UseClass(sim); }
  // The service stops first, while the scripted native class and the collector still exist for its
  // last work.
  void TearDown() override {
    service.Shutdown();
    TWNative::UseClass(nullptr);
  }

  // Retries start at 20 ms and stay within 80 ms, so a failed request does not hold up a test for
  // long. An empty url stands for having no collector.
  ReportingSettings Settings(const std::string& url) const {
    ReportingSettings settings;
    settings.outboxPath = dir.Path() / "user" / ReportingOutbox::kFileName;
    settings.delivery.url = url;
    settings.delivery.iFirstRetryMs = 20;
    settings.delivery.iMaxRetryMs = 80;
    return settings;
  }
  void Launch(std::optional<std::string> country) { Launch(std::move(country), service); }
  // The SIM code has to be in place before Launch, which decides the consent state from it. The
  // collector's address is read at each call, so a test that replaces the collector reaches the
  // new one with its next launch.
  void Launch(std::optional<std::string> country, ReportingService& to) {
    sim->simCode = std::move(country);
    to.Launch(store, Settings(collector->Url()));
  }
};

TEST_F(ReportingServiceFixture, TheSimCountryAndTheStoredAnswerDecideWhetherReportingMayRun) {
  // The stored answer is a pair, the age asked about and the band given, and it counts only if it
  // settles the present country's gate. AU shows the gap: being under 16 leaves open whether the
  // player is 13, so the gate of 13 asks again.
  const struct {
    std::optional<std::string> sim;
    std::int32_t answeredFor;  // 0: no answer stored
    std::int32_t band;
    ConsentState state;
    std::int32_t ageGate;
  } cases[] = {
      {"CH", 0, 0, ConsentState::NotRequired, 0},
      {"kr", 16, ReportingConsent::kUnderAge, ConsentState::NotRequired, 0},  // no regime: the answer is moot
      {std::nullopt, 0, 0, ConsentState::AwaitingAgeBand, 16},
      {"us", 0, 0, ConsentState::AwaitingAgeBand, 13},
      {"US", 13, ReportingConsent::kOfAge, ConsentState::Given, 13},
      {"US", 16, ReportingConsent::kOfAge, ConsentState::Given, 13},  // 16 or older settles 13
      {"NO", 13, ReportingConsent::kOfAge, ConsentState::AwaitingAgeBand, 16},  // 13 or older does not settle 16
      {"NO", 16, ReportingConsent::kUnderAge, ConsentState::Refused, 16},
      {"DE", 13, ReportingConsent::kUnderAge, ConsentState::Refused, 16},  // under 13 is under 16
      {"AU", 16, ReportingConsent::kUnderAge, ConsentState::AwaitingAgeBand, 13},
      {"GB", 16, 7, ConsentState::AwaitingAgeBand, 16},  // a band the game never writes
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sim.value_or("<no SIM>") + " " + std::to_string(c.answeredFor) + "/" + std::to_string(c.band));
    // The store is shared by the cases, so an earlier answer would otherwise decide a later one.
    // Launch is repeated without a Shutdown and must still take up the new country and answer.
    store.DeleteAll();
    if (c.answeredFor > 0) {
      store.SetInt(ReportingConsent::kAgeGateKey, c.answeredFor);
      store.SetInt(ReportingConsent::kAgeBandKey, c.band);
    }
    Launch(c.sim);
    EXPECT_EQ(service.State(), c.state);
    EXPECT_EQ(service.AgeGate(), c.ageGate);
    EXPECT_EQ(service.Permits(), c.state == ConsentState::NotRequired || c.state == ConsentState::Given);
    // The delivery exists exactly when reporting is permitted, so a state that forbids it has
    // nothing that could send.
    EXPECT_EQ(service.Delivery() != nullptr, service.Permits());
  }
}

TEST_F(ReportingServiceFixture, BeforeTheAnswerNothingIsKeptOrSentAndTheStartsWaitForIt) {
  eng::LogCapture log;
  Launch("NO");
  int starts = 0;
  service.WhenPermitted("analytics", [&] { ++starts; });
  service.WhenPermitted("analytics", [&] { ++starts; });  // the same start asked again waits once
  EXPECT_FALSE(service.Record(Event(1)));
  EXPECT_EQ(starts, 0);
  EXPECT_EQ(service.Outbox().Count(), 0u);
  EXPECT_EQ(service.Delivery(), nullptr);  // no thread that could send
  // One line for the launch; the two waiting starts and the refused Record add none.
  EXPECT_EQ(log.Count(eng::LogLevel::Info), 1);
  EXPECT_TRUE(log.Contains(eng::LogLevel::Info,
                           "reporting: off until the player confirms their age band: a minimum age of 16 applies "
                           "(SIM country NO)"));

  service.AnswerAgeBand(true);
  EXPECT_EQ(service.State(), ConsentState::Given);
  // The waiting start has run by the time AnswerAgeBand returns, and once, although it was asked
  // for twice under the same name.
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(store.GetInt(ReportingConsent::kAgeGateKey), 16);
  EXPECT_EQ(store.GetInt(ReportingConsent::kAgeBandKey), ReportingConsent::kOfAge);
  EXPECT_TRUE(service.Record(Event(2)));
  ASSERT_TRUE(collector->WaitForTakenEvents(1));
  // Event 1 was refused before the answer and not saved for later, so the first event to arrive is
  // number 2.
  EXPECT_EQ(collector->TakenEvents()[0]["n"], 2);

  // Asked once: the next launch finds the answer.
  service.Shutdown();
  Launch("NO");
  EXPECT_EQ(service.State(), ConsentState::Given);
  EXPECT_FALSE(service.AwaitsAgeBand());
}

TEST_F(ReportingServiceFixture, ARefusedConsentSendsNothingNotEvenWhatAnEarlierRunKept) {
  // An earlier run without a privacy regime kept two events, with no collector to take them.
  sim->simCode = "CH";
  // Without a collector address both events stay in the outbox, ready to be sent by mistake in the
  // launches below.
  service.Launch(store, Settings(""));
  ASSERT_TRUE(service.Record(Event(1)));
  ASSERT_TRUE(service.Record(Event(2)));
  service.Shutdown();

  int starts = 0;
  Launch("FR");
  // One start waits before the refusal and another is asked for after it; neither may run.
  service.WhenPermitted("attribution", [&] { ++starts; });
  service.AnswerAgeBand(false);
  EXPECT_EQ(service.State(), ConsentState::Refused);
  service.WhenPermitted("analytics", [&] { ++starts; });
  EXPECT_FALSE(service.Record(Event(3)));
  EXPECT_EQ(starts, 0);
  EXPECT_EQ(service.Delivery(), nullptr);
  service.AnswerAgeBand(true);  // answered already: a second answer changes nothing
  EXPECT_EQ(service.State(), ConsentState::Refused);

  service.Shutdown();
  Launch("FR");
  EXPECT_EQ(service.State(), ConsentState::Refused);
  EXPECT_EQ(service.Delivery(), nullptr);
  std::this_thread::sleep_for(100ms);  // long enough for a stray delivery's first request
  EXPECT_TRUE(collector->Requests().empty());
  // Still events 1 and 2: the refused event 3 was not added, and the refusal did not clear the
  // queue.
  EXPECT_EQ(service.Outbox().Count(), 2u);  // kept, not sent
}

TEST_F(ReportingServiceFixture, ABotOrAReplayNeverAnswersForThePersonButReportsOnTheirOwnAnswer) {
  const struct {
    RunOrigin origin;
    const char* mark;
  } cases[] = {{RunOrigin::Bot, "bot"}, {RunOrigin::Replay, "replay"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mark);
    // Both answers are tried, because a stored "under age" would speak for the person just as much
    // as a stored "of age".
    for (const bool bOfAge : {true, false}) {
      SCOPED_TRACE(bOfAge ? "answered of age" : "answered under age");
      store.DeleteAll();
      sim->simCode = "NO";
      ReportingSettings settings = Settings(collector->Url());
      settings.origin = c.origin;
      service.Launch(store, settings);
      int starts = 0;
      service.WhenPermitted("analytics", [&] { ++starts; });
      ASSERT_TRUE(service.AwaitsAgeBand());

      // The tap inside the run ends the question for the run and nothing else.
      service.AnswerAgeBand(bOfAge);
      EXPECT_FALSE(service.AwaitsAgeBand());
      EXPECT_FALSE(service.Permits());
      EXPECT_FALSE(service.Record(Event(1)));
      EXPECT_EQ(starts, 0);
      EXPECT_EQ(service.Delivery(), nullptr);
      EXPECT_EQ(service.Outbox().Count(), 0u);
      // Had either key been written, the person's next launch could take the run's tap for their
      // own answer.
      EXPECT_FALSE(store.HasKey(ReportingConsent::kAgeGateKey));
      EXPECT_FALSE(store.HasKey(ReportingConsent::kAgeBandKey));
      service.Shutdown();
    }

    // On a store where the person said they are 16 or older, such a run reports, marked as its own.
    store.DeleteAll();
    // Writes the answer straight to the store, as if given in an earlier run by the person, so
    // this launch has nothing to ask and the start runs at once.
    ReportingConsent::Store(store, 16, true);
    sim->simCode = "NO";
    ReportingSettings settings = Settings(collector->Url());
    settings.origin = c.origin;
    service.Launch(store, settings);
    int starts = 0;
    service.WhenPermitted("analytics", [&] { ++starts; });
    EXPECT_EQ(starts, 1);
    ASSERT_TRUE(service.Record(Event(2)));
    ASSERT_TRUE(collector->WaitForTakenEvents(1));
    const nlohmann::json taken = collector->TakenEvents().back();
    EXPECT_EQ(taken["n"], 2);
    EXPECT_EQ(taken["run"], c.mark);
    service.Shutdown();
    // A new collector starts with no taken events. With the old one, waiting for one event would
    // succeed at once on the event of the previous case. The service is already shut down, so
    // nothing still sends to the old address.
    collector = std::make_unique<wftest::LocalCollector>();
  }

  // A person's own run carries no mark.
  sim->simCode = "CH";
  service.Launch(store, Settings(collector->Url()));
  ASSERT_TRUE(service.Record(Event(3)));
  ASSERT_TRUE(collector->WaitForTakenEvents(1));
  EXPECT_FALSE(collector->TakenEvents().back().contains("run"));
}

TEST_F(ReportingServiceFixture, AnEndingRunSendsWhatItReportedLast) {
  Launch("CH");
  ASSERT_TRUE(service.Record(Event(1)));
  service.Shutdown();
  // There is no wait here: Shutdown itself has to deliver the event, and remove it from the
  // outbox, before it returns.
  EXPECT_EQ(collector->TakenEvents().size(), 1u);
  EXPECT_EQ(service.Outbox().Count(), 0u);
}

// The parent learns through a pipe that the child has recorded its events, kills it, then launches
// on the same outbox file. The fork comes before the fixture's service is launched, so the child
// starts its own service from a clean state.
TEST_F(ReportingServiceFixture, AGameKilledBetweenRecordAndDeliveryLosesNothing) {
  const std::uint16_t downPort = wftest::LocalCollector::FreePort();
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The game: consent not required, a collector that is down; five events recorded.
    close(ready[0]);
    sim->simCode = "CH";
    eng::Preferences childStore;
    ReportingService game;
    ReportingSettings settings = Settings(wftest::LocalCollector::UrlFor(downPort));
    // After a first failed request the child waits a minute, so it is still holding the five
    // events when it is killed.
    settings.delivery.iFirstRetryMs = 60000;
    game.Launch(childStore, settings);
    bool ok = true;
    // Record stands before `&& ok`, so the later events are still recorded after one has failed.
    for (int n = 1; n <= 5; ++n) ok = game.Record(Event(n)) && ok;
    const char answer = ok ? 'y' : 'n';
    (void)!write(ready[1], &answer, 1);
    // The child must not leave this block, or it would go on to run the parent's half of the test
    // and the fixture's teardown.
    for (;;) pause();  // killed here, its delivery waiting out a back-off
  }
  // With the parent's copy of the write end closed, a child that dies early makes the read return
  // 0 instead of blocking for good.
  close(ready[1]);
  char answer = 0;
  ASSERT_EQ(read(ready[0], &answer, 1), 1);
  close(ready[0]);
  // SIGKILL cannot be caught, so no Shutdown or destructor runs in the child. Waiting for it below
  // makes sure it is gone before the parent opens the same outbox.
  ASSERT_EQ(kill(child, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_EQ(answer, 'y');

  Launch("CH");
  ASSERT_TRUE(collector->WaitForTakenEvents(5));
  std::vector<int> numbers;
  for (const nlohmann::json& event : collector->TakenEvents()) numbers.push_back(event["n"].get<int>());
  EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 4, 5}));
}

// Each run has a new world but shares the store and the outbox file, as two launches on one device
// would. The first run yields install, attribution session and analytics start, the second the
// last two again: 3 + 2 = 5.
TEST_F(ReportingServiceFixture, TheDesktopServicesReportThroughTheOutboxAndTheInstallOnlyOnce) {
  eng::LogCapture log;
  const std::string token = "abcdef123456";
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    eng::World game;  // a launch of the game
    eng::Device::Of(game).SetSimulatedReachability(eng::NetworkReachability::ReachableViaLocalAreaNetwork);
    ReportingService& reporting = ReportingService::Of(game);
    Launch("CH", reporting);
    AdjustHelper* helper = AdjustHelper::Instance();
    ASSERT_NE(helper, nullptr);
    helper->Initalize(token, AdjustHelper::Phase::Production);
    AnalyticsSdk::Of(game).Initialize();
    ASSERT_TRUE(collector->WaitForTakenEvents(run == 0 ? 3u : 5u));
    // Taken and answered: a run that ends before the answer arrives sends the batch again.
    ASSERT_TRUE(Eventually([&] { return reporting.Outbox().Count() == 0; }));
    // TearDown stops only the fixture's own service, so this world's service is shut down here
    // before the world goes.
    reporting.Shutdown();
  }
  std::vector<std::string> kinds;
  for (const nlohmann::json& event : collector->TakenEvents()) {
    kinds.push_back(event["service"].get<std::string>() + "/" + event["kind"].get<std::string>());
    EXPECT_EQ(event["id"].get<std::string>().size(), 32u);
    EXPECT_EQ(event.dump().find(token), std::string::npos);  // the app token never leaves the build
  }
  EXPECT_EQ(kinds, (std::vector<std::string>{"attribution/install", "attribution/session", "analytics/session_start",
                                             "attribution/session", "analytics/session_start"}));
  // The token must stay out of the log as well as out of the events.
  for (const eng::LogLine& line : log.Lines()) EXPECT_EQ(line.text.find(token), std::string::npos) << line.text;
}

}  // namespace
