#pragma once
/// The string table of the user interface, in one language at a time.

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/utility/Action.h"
#include "framework/utility/Singleton.h"

namespace Tallwick::Localization {

/// The languages of the string table; `max` while the language is not yet determined.
enum class LanguageType { kr = 0, jp = 1, en = 2, max = 3 };

/// Raised after the table was rebuilt for a new language.
class ChangeLanguageTypeEvent {
 public:
  using Listener = Utility::Delegate<LanguageType>;

  /// Adds `listener` (an empty one is ignored; one added twice is called twice).
  void AddListener(const Listener& listener);
  /// Removes every listener equal to `listener`.
  void RemoveListener(const Listener& listener);
  /// Calls the listeners in the order they were added; listeners added or removed meanwhile
  /// take effect at the next call.
  void Invoke(LanguageType type) const;
  std::size_t ListenerCount() const { return listeners_.size(); }

 private:
  std::vector<Listener> listeners_;
};

/// Holds the strings of the loaded string files in the current language and rebuilds the table
/// when the language changes. A string file is a JSON text resource:
/// {"StringList": [{"String_id": 1, "kr": "...", "jp": "...", "en": "..."}, ...]}.
class LocalizationManager : public Utility::Singleton<LocalizationManager> {
 public:
  /// The language of the table's contents (`max` until it is first determined).
  LanguageType CurrentLanguageType() const { return _currentLanguageType; }
  /// The requested language code.
  const std::string& Language() const { return language; }
  /// Requests the language `code` ("kr", "jp"; anything else becomes "en"). When that changes
  /// the language type, every loaded file is read again in the new language (the most recently
  /// loaded first) and OnChangeLanguageType is raised.
  void SetLanguage(std::string code);
  /// Whether the language type was ever determined by a file load.
  bool Init() const { return _init; }

  /// Loads the string file at resource path `assetPath` into the table, once per path. The
  /// first text of an id wins; a missing text shows as "<id> is empty" (with a warning). A file that is missing
  /// or does not read changes nothing and may be tried again.
  void LoadStringAsset(const std::string& assetPath);
  /// The text of `stringNumber`, or "<id> is empty" for an id not in the table.
  std::string GetString(int stringNumber) const;
  /// True when the table holds a text for `stringNumber`.
  bool HasString(int stringNumber) const { return stringDic.contains(stringNumber); }
  /// The paths loaded so far, in load order.
  const std::vector<std::string>& LoadAssetPaths() const { return loadAssetPaths; }

  ChangeLanguageTypeEvent OnChangeLanguageType;

  /// Kept across scene loads; the requested language comes from the device's.
  void OnCreate() override;

 private:
  bool DetermineLanguageType();
  bool ReadStringAsset(const std::string& assetPath);

  LanguageType _currentLanguageType = LanguageType::max;
  std::string language;
  std::vector<std::string> loadAssetPaths;
  std::unordered_map<int, std::string> stringDic;
  bool _init = false;
};

}  // namespace Tallwick::Localization
