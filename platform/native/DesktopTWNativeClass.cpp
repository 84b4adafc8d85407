/*
 * Answers calls made by method name without a phone, one string method from a setting and one void
 * method through the log. Each entry point checks the name and the argument count together, so a
 * mismatch in either gives an error line and nothing else. A caller cannot tell a refused call
 * from a missing SIM by the result, since both give none.
 */
#include "platform/native/DesktopTWNativeClass.h"

#include "engine/core/Log.h"
#include "platform/PlatformSettings.h"

namespace {

// Plain ranges, because std::isalpha depends on the locale and is undefined for negative char
// values.
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Keeps an alert's texts on one log line whatever they hold.
std::string OneLine(std::string_view text) {
  std::string line;
  // Replaced one for one, so "\r\n" becomes two spaces.
  for (char c : text) line.push_back(c == '\n' || c == '\r' ? ' ' : c);
  return line;
}

}  // namespace

std::optional<std::string> DesktopTWNativeClass::CallStaticString(std::string_view method,
                                                                  const std::vector<std::string>& args) {
  if (method != "GetSimIsoCountryCode" || !args.empty()) {
    eng::Log::Error(std::string(kClassName) + " has no static method " + std::string(method) + " taking " +
                    std::to_string(args.size()) + " arguments and returning a string");
    return std::nullopt;
  }
  std::optional<std::string> code = PlatformSettings::SimCountryCode();
  // Empty stays empty: a SIM that reports no country.
  if (code && !code->empty() && !(code->size() == 2 && IsAsciiLetter((*code)[0]) && IsAsciiLetter((*code)[1]))) {
    eng::Log::Warning(std::string(PlatformSettings::kSimCountryVariable) +
                      " is not a two-letter country code; reading it as a device without a SIM");
    return std::nullopt;
  }
  // Letter case is kept: "us" comes back as "us".
  return code;
}

void DesktopTWNativeClass::CallStaticVoid(std::string_view method, const std::vector<std::string>& args) {
  if (method != "AlertView" || args.size() != 2) {
    eng::Log::Error(std::string(kClassName) + " has no static method " + std::string(method) + " taking " +
                    std::to_string(args.size()) + " arguments");
    return;
  }
  eng::Log::Info("native alert [" + OneLine(args[0]) + "] " + OneLine(args[1]));  // tests match this line
}
