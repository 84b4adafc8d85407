#pragma once
/// How the canvas breaks a label's text into lines: shared by its drawing and by the text
/// measure. Internal to the GUI system.

#include <string_view>
#include <utility>
#include <vector>

struct ImFont;

namespace eng {

/// One line of a text: its bytes [first, second).
using TextLine = std::pair<const char*, const char*>;

/// The lines of `text` at `size` pixels: a line at each line break and, when `wrap` is set and
/// `width` is positive, wherever the next word would go past `width` (a word wider than that
/// breaks between characters). A wrapped line starts at its first word.
std::vector<TextLine> BreakTextLines(const ImFont& font, std::string_view text, float size, float width, bool wrap);

/// The width of `line` at `size` pixels without its trailing spaces.
float TextLineWidth(const ImFont& font, TextLine line, float size);

}  // namespace eng
