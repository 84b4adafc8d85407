/*
 * Keeps a text component in step with the string table. Enabling refreshes at once and then
 * registers for language changes; disabling unregisters. Both a refresh and a language change
 * build the string in GetString and hand it to the virtual SetText and SetFont, where derived
 * classes reach their label.
 */
#include "framework/localization/LocalizationTextBase.h"

#include <utility>

#include "framework/localization/CompositeFormat.h"

namespace Tallwick::Localization {

ChangeLanguageTypeEvent::Listener LocalizationTextBase::Listener() {
  // Handlers made from the same object and method compare equal, so a newly built one can remove
  // the one registered earlier.
  return ChangeLanguageTypeEvent::Listener::Of(this, &LocalizationTextBase::OnChangeLanguageType);
}

void LocalizationTextBase::SetAutoLocalization(bool value) {
  // Without this, setting true twice would register twice and refresh twice per change.
  if (value == _autoLocalization) return;
  _autoLocalization = value;
  LocalizationManager* manager = LocalizationManager::Instance();
  if (!manager) return;
  if (value) {
    manager->OnChangeLanguageType.AddListener(Listener());
  } else {
    manager->OnChangeLanguageType.RemoveListener(Listener());
  }
}

bool LocalizationTextBase::SetStringParam(int idx, std::string value) {
  if (idx < 0 || static_cast<std::size_t>(idx) >= _stringParam.size()) return false;
  _stringParam[static_cast<std::size_t>(idx)] = std::move(value);
  return true;
}

std::string LocalizationTextBase::GetStringParam(int idx) const {
  if (idx < 0 || static_cast<std::size_t>(idx) >= _stringParam.size()) return {};
  return _stringParam[static_cast<std::size_t>(idx)];
}

void LocalizationTextBase::OnEnable() {
  if (!_autoLocalization) return;
  // Catches up with language changes raised while this component was not listening.
  RefreshText();
  if (LocalizationManager* manager = LocalizationManager::Instance()) manager->OnChangeLanguageType.AddListener(Listener());
}

void LocalizationTextBase::OnDisable() {
  if (!_autoLocalization) return;
  // None while the application quits.
  if (LocalizationManager* manager = LocalizationManager::Instance()) manager->OnChangeLanguageType.RemoveListener(Listener());
}

// Overrides must call this, or the flag stays false and every setter initialises again.
void LocalizationTextBase::Init() { _init = true; }

void LocalizationTextBase::SetText(const std::string&) {
  if (!_init) Init();
}

void LocalizationTextBase::SetFont(LanguageType) {
  if (!_init) Init();
}

void LocalizationTextBase::RefreshText() {
  SetText(GetString());
  const LocalizationManager* manager = LocalizationManager::Instance();
  SetFont(manager ? manager->CurrentLanguageType() : LanguageType::max);
}

std::string LocalizationTextBase::GetString() const {
  const LocalizationManager* manager = LocalizationManager::Instance();
  std::string text = manager ? manager->GetString(StringNumber) : std::string();
  // The length only switches formatting on; the whole argument vector is passed whatever its
  // value.
  if (_stringParamLength > 0) text = FormatComposite(text, _stringParam, "string " + std::to_string(StringNumber));
  return text;
}

void LocalizationTextBase::OnChangeLanguageType(LanguageType languageType) {
  SetText(GetString());
  SetFont(languageType);
}

}  // namespace Tallwick::Localization
