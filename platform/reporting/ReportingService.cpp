/*
 * Settles at launch whether events may be recorded, then passes them from the callers into a
 * durable outbox and on to a delivery thread. Launch derives the consent state from the SIM's
 * country and the stored answer; a permitted state leads straight to BeginReporting, an awaited
 * one gets there through AnswerAgeBand. Record and RecordOnce check that same state, commit the
 * serialized event and only then wake the delivery. The delivery reads from the outbox, so it has
 * to be stopped before the outbox is replaced.
 */
#include "platform/reporting/ReportingService.h"

#include <cstdlib>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/storage/Preferences.h"
#include "engine/storage/UserDir.h"
#include "platform/native/TWNative.h"
#include "platform/reporting/DesktopAnalyticsSdk.h"

// The origin stays Player here, so a bot's run or a replay has to set it before Launch, or its
// events go out unmarked and its answer to the age question counts as a person's.
ReportingSettings ReportingSettings::FromEnvironment(const eng::UserDir& userDir) {
  ReportingSettings settings;
  if (const char* url = std::getenv(kCollectorUrlVariable)) settings.delivery.url = url;
  if (std::optional<std::filesystem::path> dir = userDir.Get()) {
    settings.outboxPath = *dir / ReportingOutbox::kFileName;
  } else {
    eng::Log::Warning("reporting: no user folder: the outbox is kept in memory only");
  }
  return settings;
}

ReportingService& ReportingService::Of(eng::World& world) { return world.SystemOf<ReportingService>(); }

// Made here so that outbox_ is never null: Outbox() dereferences it unchecked, even before the
// first Launch.
ReportingService::ReportingService() : outbox_(std::make_unique<ReportingOutbox>()) {}

// Only the thread is stopped here: at the end of the process the log may already be gone.
ReportingService::~ReportingService() { delivery_.reset(); }

// A reference returned here ends when InstallAnalytics replaces the SDK, so fetch it again after
// an install.
AnalyticsSdk& ReportingService::Analytics() {
  if (!analytics_) analytics_ = std::make_unique<DesktopAnalyticsSdk>(*this);
  return *analytics_;
}

void ReportingService::InstallAnalytics(std::unique_ptr<AnalyticsSdk> sdk) { analytics_ = std::move(sdk); }

void ReportingService::Launch(eng::Preferences& store, ReportingSettings settings) {
  // Has to come first: it stops a delivery still reading the old outbox, which is destroyed a few
  // lines below.
  Shutdown();
  settings_ = std::move(settings);
  store_ = &store;
  outbox_ = std::make_unique<ReportingOutbox>();
  outbox_->SetCapacity(settings_.iOutboxCapacity);
  if (settings_.outboxPath) (void)outbox_->Open(*settings_.outboxPath);  // a failure is logged, the run goes on

  // One read of the SIM's country, for the check and for the log line alike.
  const std::optional<std::string> code = TWNative::GetSimIsoCountryCode();
  std::int32_t ageGate = 0;
  // Whatever the check wrote is discarded when no regime applies, so that 0 reliably means "no
  // minimum age".
  if (!TWNative::IsConsentCountry(code, ageGate)) ageGate = 0;
  iAgeGate_ = ageGate;
  state_ = ReportingConsent::Decide(iAgeGate_, store);
  const std::string where =
      code && !code->empty() ? "SIM country " + TWNative::ToUpperAscii(*code) : std::string("no SIM");
  switch (state_) {
    case ConsentState::NotRequired:
      eng::Log::Info(fmt::format("reporting: no privacy regime applies ({}); attribution and analytics may start",
                                 where));
      break;
    case ConsentState::AwaitingAgeBand:
      eng::Log::Info(fmt::format("reporting: off until the player confirms their age band: a minimum age of {} "
                                 "applies ({}); attribution and analytics stay off",
                                 iAgeGate_, where));
      break;
    case ConsentState::Given:
      eng::Log::Info(fmt::format("reporting: the player confirmed being {} or older ({}); attribution and analytics "
                                 "may start",
                                 iAgeGate_, where));
      break;
    case ConsentState::Refused:
      eng::Log::Info(fmt::format("reporting: off: the player is under the minimum age of {} ({}); attribution and "
                                 "analytics stay off",
                                 iAgeGate_, where));
      break;
    case ConsentState::Unchecked:
      break;
  }
  if (Permits()) BeginReporting();
}

void ReportingService::Shutdown() {
  // Read before the state is reset below; it decides whether the leftover count is worth logging.
  const bool bWasPermitted = Permits();
  // A short grace for what the run reported last; whatever is left goes at the next launch.
  if (delivery_) (void)delivery_->Flush(std::chrono::milliseconds(kExitGraceMs));
  delivery_.reset();
  waiting_.clear();
  if (bWasPermitted) {
    // Counted after the delivery has stopped, so the number can no longer shrink. One event logs
    // as "1 event waits", three as "3 events wait".
    if (const std::size_t left = outbox_->Count(); left > 0) {
      eng::Log::Info(fmt::format("reporting: {} event{} wait{} in the outbox for a later run", left,
                                 left == 1 ? "" : "s", left == 1 ? "s" : ""));
    }
  }
  state_ = ConsentState::Unchecked;
  iAgeGate_ = 0;
  bAnsweredForNobody_ = false;
  // The store only has to live as long as the service uses it, so the pointer is dropped here. The
  // outbox stays, and Outbox() keeps working until the next Launch replaces it.
  store_ = nullptr;
}

// A non-null mark does two jobs: Dump writes it into the event, and AnswerAgeBand takes it as the
// sign that nobody's own answer was given. A new origin needs a mark here if it must not consent.
const char* ReportingService::OriginMark(RunOrigin origin) {
  switch (origin) {
    case RunOrigin::Bot: return "bot";
    case RunOrigin::Replay: return "replay";
    case RunOrigin::Player: break;
  }
  return nullptr;
}

void ReportingService::AnswerAgeBand(bool bOfAge) {
  if (!AwaitsAgeBand() || !store_) return;
  if (const char* mark = OriginMark(settings_.origin)) {
    // Consent is the person's own: a tap in a recording someone else made, or the bot's, says
    // nothing about whoever runs it now, so it is not kept and starts nothing.
    bAnsweredForNobody_ = true;
    eng::Log::Info(fmt::format("reporting: the age question was answered ({}) in a {} run: the answer is not the "
                               "player's own, so it is not stored and reporting stays off",
                               bOfAge ? "of age" : "under age", mark));
    return;
  }
  // Both answers are stored, a refusal too, together with the age they were given for.
  ReportingConsent::Store(*store_, iAgeGate_, bOfAge);
  if (!bOfAge) {
    state_ = ConsentState::Refused;
    waiting_.clear();
    eng::Log::Info(fmt::format("reporting: the player is under {}; attribution and analytics stay off", iAgeGate_));
    return;
  }
  // Set before BeginReporting, because the waiting starts may call Record, which drops events
  // unless the state permits them.
  state_ = ConsentState::Given;
  eng::Log::Info(fmt::format("reporting: the player confirmed being {} or older; attribution and analytics start",
                             iAgeGate_));
  BeginReporting();
}

// Reached only with permission. A missing or malformed collector URL prevents the delivery but not
// the starts: their events simply collect in the outbox.
void ReportingService::BeginReporting() {
  const std::string& url = settings_.delivery.url;
  std::string why;
  if (url.empty()) {
    eng::Log::Info(fmt::format("reporting: no collector is set ({}); events are kept in the outbox",
                               ReportingSettings::kCollectorUrlVariable));
  } else if (!OutboxDelivery::IsCollectorUrl(url, &why)) {
    eng::Log::Error(fmt::format("reporting: {} is not a collector URL ({}); events are kept in the outbox",
                                ReportingSettings::kCollectorUrlVariable, why));
  } else {
    delivery_ = std::make_unique<OutboxDelivery>(*outbox_, settings_.delivery);
    delivery_->Start();
    eng::Log::Info("reporting: events go to the collector " + OutboxDelivery::RedactUrl(url));
  }
  // The starts run after the delivery is up, so that their first events are sent at once.
  std::map<std::string, std::function<void()>> waiting;
  // Swapping empties the member first, so each start runs once and a start that touches waiting_
  // cannot disturb the loop. They run in order of name, not of registration.
  waiting.swap(waiting_);
  for (auto& [name, start] : waiting) start();
}

void ReportingService::WhenPermitted(const std::string& name, std::function<void()> start) {
  if (Permits()) {
    start();
    return;
  }
  if (state_ == ConsentState::Refused) return;
  // After a bot or replay has answered, the state is still AwaitingAgeBand, so starts are kept
  // here but stay unrun until Shutdown clears them.
  waiting_[name] = std::move(start);
}

std::string ReportingService::Dump(const nlohmann::ordered_json& event) const {
  if (const char* mark = OriginMark(settings_.origin)) {
    nlohmann::ordered_json marked = event;
    // Overwrites a "run" field the caller may have set; the copy keeps the caller's event
    // unchanged.
    marked["run"] = mark;
    return marked.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }
  // The replace handler turns invalid UTF-8 into the replacement character; the default handler
  // would throw and lose the event.
  return event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool ReportingService::Record(const nlohmann::ordered_json& event) {
  if (!Permits()) return false;
  // True means queued, not delivered. The wake follows the commit so that the woken thread finds
  // the event.
  if (!outbox_->Enqueue(Dump(event))) return false;
  if (delivery_) delivery_->Wake();
  return true;
}

bool ReportingService::RecordOnce(std::string_view onceKey, const nlohmann::ordered_json& event) {
  // Checked before the key is used, so an attempt made without permission does not spend it and
  // the event can still be recorded later.
  if (!Permits()) return false;
  if (!outbox_->EnqueueOnce(onceKey, Dump(event))) {
    return false;
  }
  if (delivery_) delivery_->Wake();
  return true;
}
