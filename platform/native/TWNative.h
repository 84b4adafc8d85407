#pragma once
/// The game's bridge to the native side: the SIM's country code, a native alert dialog, and
/// the check whether a children's-privacy or data-protection consent regime applies.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/native/JavaClass.h"

/// Static members only. The native class is found at the first call of any operation and kept
/// for the rest of the run; the country code is read afresh on every call. Main thread only.
class TWNative {
 public:
  TWNative() = delete;

  /// The SIM's ISO country code as the native side reports it; none or empty without a SIM.
  static std::optional<std::string> GetSimIsoCountryCode();
  /// Shows a native alert with `title` and `message`.
  static void ShowAlert(const std::string& title, const std::string& message);
  /// True when the SIM's country (or the lack of a SIM) calls for consent; `ageGate` receives
  /// the minimum age: 13 for "US", "CA", "AU"; 16 for the European economic area, "GB", "IS",
  /// "LI", "NO" and for no SIM at all; 0 otherwise.
  static bool Is_COPPA_GDPR_Country(std::int32_t& ageGate);
  /// The consent check for a given code, as `Is_COPPA_GDPR_Country` applies it (upper-cased first).
  static bool IsConsentCountry(const std::optional<std::string>& code, std::int32_t& ageGate);
  /// `text` with the ASCII letters a-z upper-cased, as the consent check compares country codes.
  static std::string ToUpperAscii(std::string text);

  /// Replaces the native class (tests, another platform); null returns to the desktop stand-in
  /// at the next call.
  static void UseClass(std::shared_ptr<JavaClass> javaClass);

 private:
  /// The native class, made on first use.
  static JavaClass& AJC();
  static inline std::shared_ptr<JavaClass> _ajc;
};
