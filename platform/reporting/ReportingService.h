#pragma once
/// The gate in front of attribution and analytics: the privacy-region check at launch, the
/// player's answer to the age question, the durable outbox the reports go into, and their
/// delivery to a collector.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/scene/World.h"
#include "platform/reporting/OutboxDelivery.h"
#include "platform/reporting/ReportingConsent.h"
#include "platform/reporting/ReportingOutbox.h"

namespace eng {
class Preferences;
class UserDir;
}  // namespace eng
class AnalyticsSdk;

/// Who plays a run: the person at the device, or the bot or a replayed script acting for
/// nobody. Only the person answers the age question for themselves.
enum class RunOrigin {
  Player,  ///< A person plays (a recording too: the person plays while it is written).
  Bot,     ///< The bot plays (`--autoplay`).
  Replay,  ///< An input script replays a session (`--input`), perhaps someone else's.
};

/// What a launch of reporting uses.
struct ReportingSettings {
  /// The variable that names the collector.
  static constexpr const char* kCollectorUrlVariable = "WALLFALL_ANALYTICS_URL";

  std::optional<std::filesystem::path> outboxPath;  // the outbox file; none: kept in memory
  std::size_t iOutboxCapacity = ReportingOutbox::kDefaultCapacity;
  DeliverySettings delivery;                        // its `url` empty: events stay in the outbox
  RunOrigin origin = RunOrigin::Player;             // = Player  // who plays the run

  /// The settings of a desktop run: the outbox in `userDir` (none when there is no user
  /// folder) and the collector from WALLFALL_ANALYTICS_URL.
  static ReportingSettings FromEnvironment(const eng::UserDir& userDir);
};

/// One per world, made on first use and stopped with the world (as `Shutdown` does); main
/// thread only (the outbox and its delivery are thread-safe on their own, and the delivery's
/// thread is stopped before the outbox it reads goes).
///
/// Until `Launch` has run, and wherever a minimum age applies until the player has answered
/// that they reach it, reporting is off: nothing is recorded, nothing is sent, and the starts of
/// attribution and analytics wait in `WhenPermitted`. Each decision is logged once.
class ReportingService : public eng::System {
 public:
  /// The longest `Shutdown` waits for the last events to go out.
  static constexpr int kExitGraceMs = 2000;

  /// The service of `world`, made unchecked (reporting off) when it has none yet.
  static ReportingService& Of(eng::World& world);

  ReportingService();
  /// Stops the delivery thread (without the grace of `Shutdown`: the log may be gone).
  ~ReportingService() override;
  ReportingService(const ReportingService&) = delete;
  ReportingService& operator=(const ReportingService&) = delete;

  /// Runs the privacy-region check on the SIM's country, reads the player's stored answer from
  /// `store` (which must outlive the service's use of it), opens the outbox and, where
  /// reporting may run and a collector is set, starts delivering. A second launch starts over.
  void Launch(eng::Preferences& store, ReportingSettings settings);
  /// Gives the delivery up to `kExitGraceMs` to send what is queued, then stops it (undelivered
  /// events stay in the outbox), drops the waiting starts and returns to the unchecked state.
  void Shutdown();

  /// Where reporting stands.
  ConsentState State() const { return state_; }
  /// The minimum age the privacy check asked for; 0 where no regime applies or before `Launch`.
  std::int32_t AgeGate() const { return iAgeGate_; }
  /// True when attribution and analytics may run.
  bool Permits() const { return ReportingConsent::Permits(state_); }
  /// True while the player should be asked for their age band.
  bool AwaitsAgeBand() const { return state_ == ConsentState::AwaitingAgeBand && !bAnsweredForNobody_; }
  /// The player's answer: `bOfAge` when they are `AgeGate()` or older. Stored, logged, and when
  /// it allows reporting the waiting starts run and delivery begins. Ignored unless awaited. In
  /// a bot's run or a replay the answer is nobody's: it ends the question for the run (so that
  /// the run goes on as it went when recorded) but is never stored and allows nothing.
  void AnswerAgeBand(bool bOfAge);
  /// Who plays the launched run.
  RunOrigin Origin() const { return settings_.origin; }
  /// The value of an event's "run" field in a bot's run ("bot") or a replay ("replay"); null
  /// for a person's run, whose events carry no such field.
  static const char* OriginMark(RunOrigin origin);

  /// Runs `start` now when reporting may run; otherwise keeps it under `name` (replacing an
  /// earlier one of that name) until the player's answer allows it, or drops it on a refusal.
  void WhenPermitted(const std::string& name, std::function<void()> start);
  /// Queues `event` in the outbox and wakes the delivery; nothing (false) unless reporting may
  /// run. The events of a bot's run or a replay are marked with their "run" field.
  bool Record(const nlohmann::ordered_json& event);
  /// `Record` for an event this outbox takes only once ever (the install); false when it was
  /// taken before or may not be recorded.
  bool RecordOnce(std::string_view onceKey, const nlohmann::ordered_json& event);

  /// The outbox (in memory until `Launch` opens a file).
  ReportingOutbox& Outbox() { return *outbox_; }
  /// The delivery, or null while none runs.
  const OutboxDelivery* Delivery() const { return delivery_.get(); }

  /// The game-analytics SDK of this world's run (the desktop stand-in, reporting here, until
  /// another is installed).
  AnalyticsSdk& Analytics();
  /// Installs `sdk` (null restores the desktop stand-in).
  void InstallAnalytics(std::unique_ptr<AnalyticsSdk> sdk);

  /// The world is ending: `Shutdown`.
  void OnShutdown() override { Shutdown(); }

 private:
  void BeginReporting();
  std::string Dump(const nlohmann::ordered_json& event) const;

  std::unique_ptr<ReportingOutbox> outbox_;
  std::unique_ptr<OutboxDelivery> delivery_;
  ReportingSettings settings_;
  eng::Preferences* store_ = nullptr;
  ConsentState state_ = ConsentState::Unchecked;
  std::int32_t iAgeGate_ = 0;
  bool bAnsweredForNobody_ = false;  // a bot or a replay answered; the question is over for the run
  std::map<std::string, std::function<void()>> waiting_;
  std::unique_ptr<AnalyticsSdk> analytics_;  // made on first use
};
