/*
 * Routes calls to one shared native class object and decides from a country code whether consent
 * is needed. The native calls go through AJC, which makes the desktop class when none is held, so
 * UseClass may come before or after the first use. The decision itself, IsConsentCountry, touches
 * no shared state: it upper-cases the code, tries the two lists and writes the age on every path.
 */
#include "platform/native/TWNative.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/native/DesktopTWNativeClass.h"

namespace {

constexpr std::array<std::string_view, 3> kAge13 = {"US", "CA", "AU"};
// The European economic area with the United Kingdom, Iceland, Liechtenstein and Norway.
constexpr std::array<std::string_view, 31> kAge16 = {"BE", "BG", "CZ", "DK", "DE", "EE", "IE", "GR", "ES", "FR", "HR",
                                                     "IT", "CY", "LV", "LT", "LU", "HU", "MT", "NL", "AT", "PL", "PT",
                                                     "RO", "SI", "SK", "FI", "SE", "GB", "IS", "LI", "NO"};

bool Contains(const auto& list, std::string_view code) {
  return std::find(list.begin(), list.end(), code) != list.end();
}

}  // namespace

JavaClass& TWNative::AJC() {
  if (!_ajc) _ajc = std::make_shared<DesktopTWNativeClass>();
  return *_ajc;
}

std::string TWNative::ToUpperAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

void TWNative::UseClass(std::shared_ptr<JavaClass> javaClass) { _ajc = std::move(javaClass); }

std::optional<std::string> TWNative::GetSimIsoCountryCode() { return AJC().CallStaticString("GetSimIsoCountryCode", {}); }

void TWNative::ShowAlert(const std::string& title, const std::string& message) {
  AJC().CallStaticVoid("AlertView", {title, message});
}

bool TWNative::Is_COPPA_GDPR_Country(std::int32_t& ageGate) { return IsConsentCountry(GetSimIsoCountryCode(), ageGate); }

bool TWNative::IsConsentCountry(const std::optional<std::string>& code, std::int32_t& ageGate) {
  const std::string upper = code ? ToUpperAscii(*code) : std::string();
  // An unknown country counts as needing consent, with the higher of the two ages.
  if (upper.empty()) {
    ageGate = 16;
    return true;
  }
  // "us" becomes "US" and gives 13; "no" becomes "NO", misses this list and gives 16 below; "JP"
  // misses both and gives 0.
  if (Contains(kAge13, upper)) {
    ageGate = 13;
    return true;
  }
  if (Contains(kAge16, upper)) {
    ageGate = 16;
    return true;
  }
  ageGate = 0;
  return false;
}
