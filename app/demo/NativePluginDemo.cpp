/*
 * Reads the SIM's country code, asks the consent check about the country and puts both answers in
 * one native alert. The code read here only fills the message; the check's result and age gate
 * decide which wording is used.
 */
#include "app/demo/NativePluginDemo.h"

#include <cstdint>
#include <string>

#include "platform/native/TWNative.h"

void NativePluginDemo::GetNeedCOPPA() {
  const std::string upper = TWNative::ToUpperAscii(TWNative::GetSimIsoCountryCode().value_or(""));
  // The check reads the country afresh, as it does for every caller.
  std::int32_t ageGate = 0;
  std::string message;
  if (!TWNative::Is_COPPA_GDPR_Country(ageGate)) {
    message = "Sim Iso Country Code is " + upper + ". Is Not COPPA GDPR Country.";
  } else if (upper.empty()) {
    message = "Sim Iso Country Code is Null. Is COPPA/GDPR Country. = " + std::to_string(ageGate);
  } else {
    message = "Sim Iso Country Code is " + upper + ". Is COPPA/GDPR Country. = " + std::to_string(ageGate);
  }
  TWNative::ShowAlert("COPPA", message);
}
