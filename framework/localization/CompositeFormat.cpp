/*
 * Expands numbered placeholders in one pass from left to right, with helpers that advance a shared
 * index past what they read. Any syntax error abandons the whole result, and FormatComposite then
 * logs it and hands back the format itself, so a half-expanded text never reaches the caller.
 */
#include "framework/localization/CompositeFormat.h"

#include <cctype>
#include <optional>

#include "engine/core/Log.h"

namespace Tallwick::Localization {
namespace {

// Reads a decimal number at `i` (an optional minus sign first when `sign`); none when there is
// no digit or it is too large.
std::optional<int> ReadNumber(std::string_view s, std::size_t& i, bool sign) {
  bool negative = false;
  if (sign && i < s.size() && s[i] == '-') {
    negative = true;
    ++i;
  }
  // The cast is needed because isdigit is undefined for negative values, which the bytes of
  // non-ASCII text can be.
  if (i >= s.size() || !std::isdigit(static_cast<unsigned char>(s[i]))) return std::nullopt;
  long value = 0;
  for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i) {
    value = value * 10 + (s[i] - '0');
    // Checked after each digit, so the multiplication cannot overflow: 1000000 is still accepted,
    // 1000001 is refused.
    if (value > 1000000) return std::nullopt;
  }
  return static_cast<int>(negative ? -value : value);
}

void SkipSpaces(std::string_view s, std::size_t& i) {
  while (i < s.size() && s[i] == ' ') ++i;
}

std::optional<std::string> Format(std::string_view format, const std::vector<std::string>& args) {
  std::string out;
  out.reserve(format.size());
  for (std::size_t i = 0; i < format.size();) {
    const char c = format[i];
    // A placeholder's own closing brace is consumed further down, so one met here is either
    // doubled or an error.
    if (c == '}') {
      if (i + 1 < format.size() && format[i + 1] == '}') {
        out += '}';
        i += 2;
        continue;
      }
      return std::nullopt;
    }
    if (c != '{') {
      out += c;
      ++i;
      continue;
    }
    if (i + 1 < format.size() && format[i + 1] == '{') {
      out += '{';
      i += 2;
      continue;
    }
    ++i;
    SkipSpaces(format, i);
    const std::optional<int> index = ReadNumber(format, i, false);
    // The index was read without a sign, so it cannot be negative and the cast keeps its value.
    if (!index || static_cast<std::size_t>(*index) >= args.size()) return std::nullopt;
    SkipSpaces(format, i);
    int width = 0;
    if (i < format.size() && format[i] == ',') {
      ++i;
      SkipSpaces(format, i);
      const std::optional<int> w = ReadNumber(format, i, true);
      if (!w) return std::nullopt;
      width = *w;
      SkipSpaces(format, i);
    }
    // The skipped part ends at the first closing brace and so cannot contain one.
    if (i < format.size() && format[i] == ':') {
      while (i < format.size() && format[i] != '}') ++i;
    }
    if (i >= format.size() || format[i] != '}') return std::nullopt;
    ++i;
    const std::string& arg = args[static_cast<std::size_t>(*index)];
    // "{0,5}" with "ab" puts three spaces before it, "{0,-5}" three after it. The width counts
    // bytes, and a longer argument is never cut.
    const std::size_t pad = static_cast<std::size_t>(width < 0 ? -width : width);
    if (width > 0 && arg.size() < pad) out.append(pad - arg.size(), ' ');
    out += arg;
    if (width < 0 && arg.size() < pad) out.append(pad - arg.size(), ' ');
  }
  return out;
}

}  // namespace

std::string FormatComposite(std::string_view format, const std::vector<std::string>& args) {
  if (std::optional<std::string> text = Format(format, args)) return *std::move(text);
  eng::Log::Error("format \"" + std::string(format) + "\" does not read with " + std::to_string(args.size()) +
                  " argument(s); shown as it is");
  return std::string(format);
}

}  // namespace Tallwick::Localization
