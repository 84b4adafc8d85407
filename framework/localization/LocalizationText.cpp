/*
 * Shows localized strings and per-language fonts on the label beside the component. Each setter
 * calls its base version first, which runs Init on first use, so the label and its original font
 * are captured before anything is overwritten.
 */
#include "framework/localization/LocalizationText.h"

namespace Tallwick::Localization {

eng::FontPtr FontForLanguage(const std::vector<eng::FontPtr>& fonts, const eng::FontPtr& defaultFont,
                             LanguageType languageType) {
  const auto index = static_cast<std::size_t>(languageType);
  // With two fonts, en (2) is out of range and gets the default.
  if (index < fonts.size() && fonts[index]) return fonts[index];
  return defaultFont;
}

template <class TextComponent>
void LocalizedTextOf<TextComponent>::Init() {
  LocalizationTextBase::Init();
  // Without a label on its object only the text and font held here change.
  _text = GetComponent<TextComponent>();
  // Running this again after SetFont replaced the font would capture that language's font as the
  // default.
  if (TextComponent* label = _text.Get()) _defaultFont = label->font;
}

template <class TextComponent>
void LocalizedTextOf<TextComponent>::SetText(const std::string& text) {
  LocalizationTextBase::SetText(text);
  if (TextComponent* label = _text.Get()) label->text = text;
}

template <class TextComponent>
void LocalizedTextOf<TextComponent>::SetFont(LanguageType languageType) {
  LocalizationTextBase::SetFont(languageType);
  if (TextComponent* label = _text.Get()) label->font = FontForLanguage(_fonts, _defaultFont, languageType);
}

template class LocalizedTextOf<eng::Label>;
template class LocalizedTextOf<eng::TextMeshLabel>;

}  // namespace Tallwick::Localization
