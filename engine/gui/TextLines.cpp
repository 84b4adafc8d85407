#include "engine/gui/TextLines.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>

#include "engine/ui/Utf8.h"

namespace eng {
namespace {

// The bytes of the character at `p`: its sequence's length by the lead byte (a byte that
// starts none counts alone), cut at `end`.
std::size_t Utf8Length(const char* p, const char* end) {
  const std::size_t n = Utf8LeadLength(static_cast<unsigned char>(*p));
  return std::min<std::size_t>(n == 0 ? 1 : n, static_cast<std::size_t>(end - p));
}

}  // namespace

std::vector<TextLine> BreakTextLines(const ImFont& font, std::string_view text, float size, float width, bool wrap) {
  std::vector<TextLine> lines;
  if (text.empty()) return lines;
  const float scale = size / font.FontSize;
  const char* s = text.data();
  const char* end = s + text.size();
  for (;;) {
    const char* nl = std::find(s, end, '\n');
    if (s == nl) lines.emplace_back(s, s);
    for (const char* p = s; p < nl;) {
      const char* e = nl;
      if (wrap && width > 0) {
        e = font.CalcWordWrapPositionA(scale, p, nl, width);
        if (e <= p) e = p + Utf8Length(p, nl);  // too narrow for a word: one character a line
        e = std::min(e, nl);
      }
      lines.emplace_back(p, e);
      p = e;
      if (wrap) {
        while (p < nl && *p == ' ') ++p;  // a wrapped line starts at its first word
      }
    }
    if (nl == end) break;
    s = nl + 1;
  }
  return lines;
}

float TextLineWidth(const ImFont& font, TextLine line, float size) {
  const char* end = line.second;
  while (end > line.first && end[-1] == ' ') --end;
  return font.CalcTextSizeA(size, FLT_MAX, 0, line.first, end).x;
}

}  // namespace eng
