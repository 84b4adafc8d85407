#include "framework/localization/LocalizationText.h"

namespace Tallwick::Localization {

eng::FontPtr FontForLanguage(const std::vector<eng::FontPtr>& fonts, const eng::FontPtr& defaultFont,
                             LanguageType languageType) {
  const auto index = static_cast<std::size_t>(languageType);
  if (index < fonts.size() && fonts[index]) return fonts[index];
  return defaultFont;
}

void LocalizationText::Init() {
  LocalizationTextBase::Init();
  _text = GetComponent<eng::Label>();
  if (eng::Label* label = _text.Get()) _defaultFont = label->font;
}

void LocalizationText::SetText(const std::string& text) {
  LocalizationTextBase::SetText(text);
  if (eng::Label* label = _text.Get()) label->text = text;
}

void LocalizationText::SetFont(LanguageType languageType) {
  LocalizationTextBase::SetFont(languageType);
  if (eng::Label* label = _text.Get()) label->font = FontForLanguage(_fonts, _defaultFont, languageType);
}

void TMP_LocalizationText::Init() {
  LocalizationTextBase::Init();
  _text = GetComponent<eng::TextMeshLabel>();
  if (eng::TextMeshLabel* label = _text.Get()) _defaultFont = label->font;
}

void TMP_LocalizationText::SetText(const std::string& text) {
  LocalizationTextBase::SetText(text);
  if (eng::TextMeshLabel* label = _text.Get()) label->text = text;
}

void TMP_LocalizationText::SetFont(LanguageType languageType) {
  LocalizationTextBase::SetFont(languageType);
  if (eng::TextMeshLabel* label = _text.Get()) label->font = FontForLanguage(_fonts, _defaultFont, languageType);
}

}  // namespace Tallwick::Localization
