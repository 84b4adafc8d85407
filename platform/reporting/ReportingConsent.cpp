#include "platform/reporting/ReportingConsent.h"

#include "engine/storage/Preferences.h"

ConsentState ReportingConsent::Decide(std::int32_t ageGate, const eng::Preferences& store) {
  if (ageGate <= 0) return ConsentState::NotRequired;
  const std::int32_t answeredFor = store.GetInt(kAgeGateKey);
  const std::int32_t band = store.GetInt(kAgeBandKey);
  if (answeredFor <= 0) return ConsentState::AwaitingAgeBand;
  if (band == kOfAge && answeredFor >= ageGate) return ConsentState::Given;
  if (band == kUnderAge && answeredFor <= ageGate) return ConsentState::Refused;
  return ConsentState::AwaitingAgeBand;
}

void ReportingConsent::Store(eng::Preferences& store, std::int32_t ageGate, bool bOfAge) {
  // The band first: an answer cut off between the two writes reads as unanswered (no gate yet)
  // or, on a second answer, is asked again when band and gate do not settle the age.
  store.SetInt(kAgeBandKey, bOfAge ? kOfAge : kUnderAge);
  store.SetInt(kAgeGateKey, ageGate);
}

std::string_view ReportingConsent::Name(ConsentState state) {
  switch (state) {
    case ConsentState::Unchecked: return "not checked";
    case ConsentState::NotRequired: return "not required";
    case ConsentState::AwaitingAgeBand: return "awaiting the age band";
    case ConsentState::Given: return "given";
    case ConsentState::Refused: return "refused";
  }
  return "unknown";
}
