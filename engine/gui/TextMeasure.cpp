/*
 * Works out how many lines a label's text takes and how wide and high they are, using a font atlas
 * kept between calls. Each measurement first asks for the label's characters and rebuilds the
 * atlas if some are lacking, and only then picks a font and breaks the text.
 */
#include "engine/gui/TextMeasure.h"

#include <imgui.h>

#include <algorithm>

#include "engine/gui/GuiFonts.h"
#include "engine/gui/TextLines.h"
#include "engine/ui/Label.h"

namespace eng {

struct TextMeasure::Fonts {
  GuiFonts fonts;
  ImFontAtlas atlas;
  bool bBuilt = false;
};

TextMeasure::TextMeasure() : fonts_(std::make_unique<Fonts>()) {}

TextMeasure::~TextMeasure() = default;

TextBlock TextMeasure::Measure(const Label& label, float width) {
  TextBlock block;
  if (label.text.empty() || label.fontSize <= 0) return block;
  fonts_->fonts.Require(label.text, label.font.get());
  if (fonts_->fonts.NeedsRebuild()) fonts_->bBuilt = fonts_->fonts.Build(fonts_->atlas);
  const ImFont* font = fonts_->fonts.Pick(label.fontSize, label.text, label.font.get());
  if (!font) return block;
  const std::vector<TextLine> lines = BreakTextLines(*font, label.text, label.fontSize, width, label.wrap);
  block.iLines = static_cast<int>(lines.size());
  for (const TextLine& line : lines) block.fWidth = std::max(block.fWidth, TextLineWidth(*font, line, label.fontSize));
  block.fHeight = label.fontSize * static_cast<float>(lines.size());
  return block;
}

// False until a measurement has built the atlas, and again after a build that failed; bBuilt keeps
// the result of the latest build.
bool TextMeasure::HasEveryGlyph() const { return fonts_->bBuilt && !fonts_->fonts.NeedsRebuild(); }

}  // namespace eng
