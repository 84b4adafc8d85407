/*
 * Copies settings out of the process environment at each call, and holds two pure text helpers,
 * one checking a token's form and one masking a secret.
 */
#include "platform/PlatformSettings.h"

#include <algorithm>
#include <cstdlib>

std::string PlatformSettings::AttributionAppToken() {
  const char* value = std::getenv(kAttributionAppTokenVariable);
  return value ? std::string(value) : std::string();
}

std::optional<std::string> PlatformSettings::SimCountryCode() {
  const char* value = std::getenv(kSimCountryVariable);
  // Unset and set-but-empty stay distinct here, unlike in AttributionAppToken, which gives an
  // empty string for both.
  if (!value) return std::nullopt;
  return std::string(value);
}

bool PlatformSettings::IsWellFormedAppToken(std::string_view token) {
  if (token.size() != 12) return false;
  for (char c : token) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

std::string PlatformSettings::MaskSecret(std::string_view secret) {
  // Characters outside printable ASCII are masked too, so a mistyped setting cannot put control
  // characters into the log.
  std::string masked;
  for (std::size_t i = 0; i < secret.size() && i < 2; ++i) {
    const char c = secret[i];
    masked.push_back(c >= 0x21 && c <= 0x7e ? c : '?');
  }
  // The size test also keeps the unsigned subtraction from wrapping; 12 characters give two plus
  // ten stars, 30 give two plus sixteen.
  if (secret.size() > 2) masked.append(std::min<std::size_t>(secret.size() - 2, 16), '*');
  return masked;
}
