#pragma once
/// The settings of the platform services on a desktop build, read from the environment: the
/// attribution app token (a secret of the build) and the simulated SIM country.

#include <optional>
#include <string>
#include <string_view>

/// Reads the platform settings afresh on every call, so that a changed environment takes effect
/// at the next use.
class PlatformSettings {
 public:
  /// The variable that holds the attribution app token.
  static constexpr const char* kAttributionAppTokenVariable = "WALLFALL_ATTRIBUTION_APP_TOKEN";
  /// The variable that holds the simulated SIM's ISO country code ("NO", "us", ...).
  static constexpr const char* kSimCountryVariable = "WALLFALL_SIM_COUNTRY";

  /// The attribution app token; empty when the variable is not set.
  static std::string AttributionAppToken();
  /// The simulated SIM's country code as set: none when the variable is not set (a device
  /// without a SIM), possibly empty.
  static std::optional<std::string> SimCountryCode();

  /// True for a well-formed attribution app token: 12 lower-case letters and digits.
  static bool IsWellFormedAppToken(std::string_view token);
  /// A secret as it may appear in a log line: its first two characters, then one '*' for each
  /// further character (at most 16), so that lines can be told apart without revealing it.
  static std::string MaskSecret(std::string_view secret);
};
