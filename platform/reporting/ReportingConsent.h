#pragma once
/// Whether the player's reports may be collected: the privacy-region check's minimum age and
/// the player's own answer to the age question, kept in the progress store.

#include <cstdint>
#include <string_view>

namespace eng {
class Preferences;
}  // namespace eng

/// Where reporting stands.
enum class ConsentState {
  Unchecked,        ///< The launch check has not run: reporting is off.
  NotRequired,      ///< No privacy regime applies to the SIM's country: reporting may run.
  AwaitingAgeBand,  ///< A minimum age applies and the player has not said whether they reach it: off.
  Given,            ///< The player confirmed reaching the minimum age: reporting may run.
  Refused,          ///< The player is under the minimum age: reporting stays off.
};

/// The stored answer and the decision drawn from it. Two integer keys of the progress store
/// hold the answer; no other key is read or written.
class ReportingConsent {
 public:
  /// The minimum age the stored answer was given for (13 or 16); absent before the first answer.
  static constexpr const char* kAgeGateKey = "iAgeGate";
  /// The player's age band for that age: 1 under it, 2 that age or older; absent (0) unanswered.
  static constexpr const char* kAgeBandKey = "iAgeBand";
  /// The stored band of a player under the minimum age.
  static constexpr std::int32_t kUnderAge = 1;
  /// The stored band of a player of the minimum age or older.
  static constexpr std::int32_t kOfAge = 2;

  /// The state for the minimum age `ageGate` (0: no regime) and the answer in `store`. An answer
  /// holds for another minimum age only where it settles that one too: "16 or older" covers 13,
  /// "under 13" covers 16; otherwise the player is asked again.
  static ConsentState Decide(std::int32_t ageGate, const eng::Preferences& store);
  /// Stores the player's answer for `ageGate`: `bOfAge` when they are that age or older.
  static void Store(eng::Preferences& store, std::int32_t ageGate, bool bOfAge);
  /// True for the states in which attribution and analytics may run.
  static bool Permits(ConsentState state) { return state == ConsentState::NotRequired || state == ConsentState::Given; }
  /// The state's name for log lines ("not required", "awaiting the age band", ...).
  static std::string_view Name(ConsentState state);
};
