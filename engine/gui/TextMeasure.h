#pragma once
/// The size of a label's text as the canvas lays it out, without a window: the same fonts and
/// the same line breaks as the drawing, for checks that a text fits its rectangle.

#include <memory>

namespace eng {

class Label;

/// A laid-out text block, in canvas units.
struct TextBlock {
  int iLines = 0;        ///< lines after breaking (0 for an empty text)
  float fWidth = 0;      ///< the widest line
  float fHeight = 0;     ///< lines x the font size, as the canvas stacks them
};

/// Holds a font atlas of its own (built on the CPU, grown as texts ask for characters). Main
/// thread only.
class TextMeasure {
 public:
  TextMeasure();
  ~TextMeasure();
  TextMeasure(const TextMeasure&) = delete;
  TextMeasure& operator=(const TextMeasure&) = delete;

  /// Lays out `label`'s text in a rectangle `width` canvas units wide (wrapped there when the
  /// label wraps), at its font size.
  TextBlock Measure(const Label& label, float width);
  /// True when the atlas holds every character asked for so far (false when a font is missing).
  bool HasEveryGlyph() const;

 private:
  struct Fonts;
  std::unique_ptr<Fonts> fonts_;
};

}  // namespace eng
