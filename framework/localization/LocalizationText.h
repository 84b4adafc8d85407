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

/// A localized user-interface label (eng::Label on the same object).
class LocalizationText : public LocalizationTextBase {
 public:
  std::vector<eng::FontPtr> _fonts = std::vector<eng::FontPtr>(3);  // by LanguageType; empty entries: the default
  eng::FontPtr _defaultFont;                                        // the label's own font, taken at Init
  eng::Ref<eng::Label> _text;                                       // the label, taken at Init

  void Init() override;
  void SetText(const std::string& text) override;
  void SetFont(LanguageType languageType) override;
};

/// A localized scene label (eng::TextMeshLabel on the same object).
class TMP_LocalizationText : public LocalizationTextBase {
 public:
  std::vector<eng::FontPtr> _fonts = std::vector<eng::FontPtr>(3);
  eng::FontPtr _defaultFont;
  eng::Ref<eng::TextMeshLabel> _text;

  void Init() override;
  void SetText(const std::string& text) override;
  void SetFont(LanguageType languageType) override;
};

}  // namespace Tallwick::Localization
