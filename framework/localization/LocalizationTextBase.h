#pragma once
/// Text components that show a string of the table and follow language changes.

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "framework/localization/LocalizationManager.h"

namespace Tallwick::Localization {

/// Fills a text component of its object from the string table and, while enabled with
/// automatic localization, refreshes it (text and font) whenever the language changes.
class LocalizationTextBase : public eng::Component {
 public:
  int StringNumber = 0;                   // the id of the string to show
  int _stringParamLength = 0;             // above 0: the string is a format, _stringParam its arguments
  std::vector<std::string> _stringParam;  // the arguments {0}, {1}, ...
  bool _autoLocalization = true;          // as placed; change it at run time with SetAutoLocalization

  bool AutoLocalization() const { return _autoLocalization; }
  /// Starts (true) or stops (false) following language changes; the value it already has
  /// changes nothing.
  void SetAutoLocalization(bool value);

  /// Stores `value` as argument `idx`; false, changing nothing, when `idx` is outside the
  /// arguments.
  bool SetStringParam(int idx, std::string value);
  /// Argument `idx`, or the empty text when `idx` is outside the arguments.
  std::string GetStringParam(int idx) const;

  /// With automatic localization: shows the current text and starts following changes.
  void OnEnable() override;
  /// With automatic localization: stops following changes.
  void OnDisable() override;

  /// Marks the component initialised; the concrete forms take their text component here.
  virtual void Init();
  /// Initialises when needed; the concrete forms then write `text` to their text component.
  virtual void SetText(const std::string& text);
  /// Initialises when needed; the concrete forms then set the font for `languageType`.
  virtual void SetFont(LanguageType languageType);
  /// Shows the table's current text in the current language's font.
  virtual void RefreshText();

 protected:
  /// The table's text for StringNumber, formatted with the arguments when it takes any.
  std::string GetString() const;
  /// The listener of the manager's language change.
  virtual void OnChangeLanguageType(LanguageType languageType);

  bool _init = false;

 private:
  ChangeLanguageTypeEvent::Listener Listener();
};

}  // namespace Tallwick::Localization
