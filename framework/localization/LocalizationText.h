#pragma once
/// Localized texts for the two kinds of text component: user-interface labels and scene labels.

#include <vector>

#include "engine/core/Handle.h"
#include "engine/ui/Font.h"
#include "engine/ui/Label.h"
#include "engine/ui/TextMeshLabel.h"
#include "framework/localization/LocalizationTextBase.h"

namespace Tallwick::Localization {

/// The font for `languageType`: the entry of `fonts` at that index when there is one and it is
/// set, otherwise `defaultFont` (so `max` always gives the default).
eng::FontPtr FontForLanguage(const std::vector<eng::FontPtr>& fonts, const eng::FontPtr& defaultFont,
                             LanguageType languageType);

/// A localized text shown through a text component of type `TextComponent` on the same object
/// (one with a `text` and a `font`): takes the component and its font at Init, writes the text
/// to it and sets the font of each language.
template <class TextComponent>
class LocalizedTextOf : public LocalizationTextBase {
 public:
  std::vector<eng::FontPtr> _fonts = std::vector<eng::FontPtr>(3);  // by LanguageType; empty entries: the default
  eng::FontPtr _defaultFont;                                        // the component's own font, taken at Init
  eng::Ref<TextComponent> _text;                                    // the component, taken at Init

  void Init() override;
  void SetText(const std::string& text) override;
  void SetFont(LanguageType languageType) override;
};

extern template class LocalizedTextOf<eng::Label>;
extern template class LocalizedTextOf<eng::TextMeshLabel>;

/// A localized user-interface label (eng::Label on the same object).
class LocalizationText : public LocalizedTextOf<eng::Label> {};

/// A localized scene label (eng::TextMeshLabel on the same object).
class TMP_LocalizationText : public LocalizedTextOf<eng::TextMeshLabel> {};

}  // namespace Tallwick::Localization
