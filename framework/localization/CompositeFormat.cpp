/*
 * Turns a format with numbered placeholders into text in a single left-to-right pass. Format walks
 * the string, resolving braces and placeholders, and sends its output through CappedText, which
 * enforces the byte limit and remembers whether something was left out. A malformed format yields
 * no value at all, so FormatComposite either returns a finished text, with a warning when it was
 * cut, or logs an error and falls back to the format itself.
 */
#include "framework/localization/CompositeFormat.h"

#include <algorithm>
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
  if (i >= s.size() || !std::isdigit(static_cast<unsigned char>(s[i]))) return std::nullopt;
  long value = 0;
  for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i) {
    value = value * 10 + (s[i] - '0');
    // Stopping here bounds the next step: value is at most 1000000 before it is multiplied, so
    // neither the long nor the cast to int can overflow, however many digits follow.
    if (value > 1000000) return std::nullopt;
  }
  return static_cast<int>(negative ? -value : value);
}

void SkipSpaces(std::string_view s, std::size_t& i) {
  while (i < s.size() && s[i] == ' ') ++i;
}

// The formatted text as it grows: what would take it past kMaxFormattedBytes is left out, cut
// where a UTF-8 character begins.
class CappedText {
 public:
  void Append(std::string_view piece) {
    // After a cut nothing more is taken, or a later short piece could still fit and leave a gap in
    // the middle of the text.
    if (bCut_) return;
    // text_ never grows past the limit, so the subtraction cannot wrap.
    if (piece.size() <= kMaxFormattedBytes - text_.size()) {
      text_ += piece;
      return;
    }
    text_ += piece.substr(0, kMaxFormattedBytes - text_.size());
    bCut_ = true;
    DropUnfinishedCharacter();
  }
  void Append(char c) { Append(std::string_view(&c, 1)); }
  void Pad(std::size_t count) {
    if (bCut_) return;
    const std::size_t fits = std::min(count, kMaxFormattedBytes - text_.size());
    text_.append(fits, ' ');
    if (fits < count) bCut_ = true;
  }
  bool Cut() const { return bCut_; }
  std::string Take() { return std::move(text_); }

 private:
  // Removes the last character's bytes when the cut left it without all of them.
  void DropUnfinishedCharacter() {
    // Steps back over continuation bytes to the last lead byte, whose value tells how long the
    // character should be. If the cut leaves E2 82 of a three-byte character, lead passes 82, E2
    // asks for 3 bytes, only 2 are there, and both are removed.
    std::size_t lead = text_.size();
    while (lead > 0 && text_.size() - lead < 4 && (static_cast<unsigned char>(text_[lead - 1]) & 0xC0) == 0x80) --lead;
    if (lead == 0) return;
    const auto first = static_cast<unsigned char>(text_[lead - 1]);
    const std::size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
    if (text_.size() - (lead - 1) < length) text_.resize(lead - 1);
  }

  std::string text_;
  bool bCut_ = false;
};

std::optional<std::string> Format(std::string_view format, const std::vector<std::string>& args, bool& bCut) {
  CappedText out;
  for (std::size_t i = 0; i < format.size();) {
    const char c = format[i];
    if (c == '}') {
      if (i + 1 < format.size() && format[i + 1] == '}') {
        out.Append('}');
        i += 2;
        continue;
      }
      return std::nullopt;
    }
    if (c != '{') {
      out.Append(c);
      ++i;
      continue;
    }
    if (i + 1 < format.size() && format[i + 1] == '{') {
      out.Append('{');
      i += 2;
      continue;
    }
    ++i;
    SkipSpaces(format, i);
    const std::optional<int> index = ReadNumber(format, i, false);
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
    if (i < format.size() && format[i] == ':') {
      while (i < format.size() && format[i] != '}') ++i;
    }
    // Catches both an unclosed placeholder and stray characters in one, such as "{0x}".
    if (i >= format.size() || format[i] != '}') return std::nullopt;
    ++i;
    const std::string& arg = args[static_cast<std::size_t>(*index)];
    // With "ab", "{0,5}" puts three spaces before it and "{0,-5}" three after; an argument longer
    // than the width is not shortened.
    const std::size_t pad = static_cast<std::size_t>(width < 0 ? -width : width);
    if (width > 0 && arg.size() < pad) out.Pad(pad - arg.size());
    out.Append(arg);
    if (width < 0 && arg.size() < pad) out.Pad(pad - arg.size());
  }
  bCut = out.Cut();
  return out.Take();
}

}  // namespace

std::string FormatComposite(std::string_view format, const std::vector<std::string>& args, std::string_view name) {
  bool bCut = false;
  if (std::optional<std::string> text = Format(format, args, bCut)) {
    if (bCut) {
      eng::Log::Warning(std::string(name.empty() ? "a formatted text" : name) + ": the formatted text is cut at " +
                        std::to_string(kMaxFormattedBytes) + " bytes");
    }
    return *std::move(text);
  }
  eng::Log::Error("format \"" + std::string(format) + "\" does not read with " + std::to_string(args.size()) +
                  " argument(s); shown as it is");
  return std::string(format);
}

}  // namespace Tallwick::Localization
