/*
 * Keeps a table of texts by number for the current language, filled from JSON string files.
 * LoadStringAsset settles the language type on first use, reads the file and remembers its path;
 * SetLanguage, when the type changes, empties the table, reads the remembered paths again and only
 * then notifies listeners. Both go through ReadStringAsset, which uses language as the key of each
 * record's text, so DetermineLanguageType has to settle that code first. GetString only looks up,
 * and answers an unknown number with a placeholder text.
 */
#include "framework/localization/LocalizationManager.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/JsonDepth.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/device/Device.h"
#include "framework/localization/CompositeFormat.h"

namespace Tallwick::Localization {
namespace {

std::string Empty(int id) { return FormatComposite("{0} is empty", {std::to_string(id)}); }

// The id of a record: its "String_id" turned into text and read as a decimal integer (spaces
// around it and a sign allowed); 0 when it does not read as one.
int IdOf(const nlohmann::json& record) {
  const auto at = record.find("String_id");
  if (at == record.end()) return 0;
  std::string text = at->is_string() ? at->get<std::string>() : at->dump();
  const auto first = text.find_first_not_of(" \t\r\n");
  const auto last = text.find_last_not_of(" \t\r\n");
  if (first == std::string::npos) return 0;
  text = text.substr(first, last - first + 1);
  // from_chars accepts a leading minus but not a plus, so the plus is taken off first.
  if (!text.empty() && text.front() == '+') text.erase(0, 1);
  int id = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
  // The whole text must be consumed: "12a" parses as 12 but stops before the "a", so it gives 0.
  return error == std::errc() && end == text.data() + text.size() ? id : 0;
}

}  // namespace

void ChangeLanguageTypeEvent::AddListener(const Listener& listener) {
  if (listener) listeners_.push_back(listener);
}

void ChangeLanguageTypeEvent::RemoveListener(const Listener& listener) {
  // Takes out every equal entry, so a listener added twice is gone after one call.
  std::erase(listeners_, listener);
}

void ChangeLanguageTypeEvent::Invoke(LanguageType type) const {
  // Iterates over a copy, so a listener may add or remove listeners while it is called; such
  // changes count from the next Invoke.
  const std::vector<Listener> listeners = listeners_;
  for (const Listener& listener : listeners) listener(type);
}

void LocalizationManager::OnCreate() {
  Singleton<LocalizationManager>::OnCreate();
  switch (eng::Device::Of(GetWorld()).Language()) {
    case eng::SystemLanguage::Korean: language = "kr"; break;
    case eng::SystemLanguage::Japanese: language = "jp"; break;
    default: language = "en"; break;
  }
}

bool LocalizationManager::DetermineLanguageType() {
  LanguageType type = LanguageType::en;
  if (language == "kr") {
    type = LanguageType::kr;
  } else if (language == "jp") {
    type = LanguageType::jp;
  } else {
    // An unknown code is written back as "en", not just mapped to that type, because language is
    // also the key looked up in the records: after SetLanguage("fr") the English texts are read.
    language = "en";
  }
  const bool changed = type != _currentLanguageType;
  _currentLanguageType = type;
  return changed;
}

void LocalizationManager::SetLanguage(std::string code) {
  language = std::move(code);
  // When the type stays the same, the table is kept and no listener is called.
  if (!DetermineLanguageType()) return;
  stringDic.clear();
  for (auto path = loadAssetPaths.rbegin(); path != loadAssetPaths.rend(); ++path) ReadStringAsset(*path);
  OnChangeLanguageType.Invoke(_currentLanguageType);
}

void LocalizationManager::LoadStringAsset(const std::string& assetPath) {
  if (assetPath.empty()) return;
  if (std::find(loadAssetPaths.begin(), loadAssetPaths.end(), assetPath) != loadAssetPaths.end()) return;
  if (!_init) {
    _init = true;
    DetermineLanguageType();
  }
  // Only a path that was read is remembered, so a failed file can be asked for again and is not
  // retried on a language change.
  if (ReadStringAsset(assetPath)) loadAssetPaths.push_back(assetPath);
}

bool LocalizationManager::ReadStringAsset(const std::string& assetPath) {
  const std::optional<std::string> text = eng::Resources::Of(GetWorld()).LoadText(assetPath);
  if (!text) {
    eng::Log::Warning("Load failed localization json = " + assetPath);
    return false;
  }
  // A file that does not read as a string list leaves the table as it was. String files are
  // three levels deep; a hostile nesting is refused before it reaches the parser.
  constexpr int kMaxDepth = 16;
  if (!eng::JsonDepthWithin(*text, kMaxDepth)) {
    eng::Log::Error("Load failed localization json = " + assetPath + ": arrays or objects nested more than " +
                    std::to_string(kMaxDepth) + " levels deep");
    return false;
  }
  // With exceptions turned off, bad input comes back as a discarded value, tested next, rather
  // than as a throw.
  nlohmann::json root = nlohmann::json::parse(*text, nullptr, false);
  if (root.is_discarded()) {
    eng::Log::Error("Load failed localization json = " + assetPath + ": not JSON");
    return false;
  }
  const auto list = root.is_object() ? root.find("StringList") : root.end();
  if (!root.is_object() || list == root.end() || !list->is_array()) {
    eng::Log::Error("Load failed localization json = " + assetPath + ": no \"StringList\" array");
    return false;
  }
  // Tests match this line and the "Finish Load" one below (the localization tests, and the
  // localization demonstration's check in tests/CMakeLists.txt).
  eng::Log::Info("Start Load localization json = " + assetPath);
  for (const nlohmann::json& record : *list) {
    if (!record.is_object()) {
      eng::Log::Error("localization json = " + assetPath + ": a string record that is not an object is skipped");
      continue;
    }
    const int id = IdOf(record);
    // The first record to claim a number keeps it; a later one is logged and skipped.
    if (stringDic.contains(id)) {
      eng::Log::Error(FormatComposite("{0} is Already Used.", {std::to_string(id)}));
      continue;
    }
    const auto value = record.find(language);
    // The order of the tests matters: get_ref throws on a value that is not a string, and an end
    // iterator must not be dereferenced.
    const bool missing = value == record.end() || !value->is_string() || value->get_ref<const std::string&>().empty();
    if (missing) {
      eng::Log::Warning("localization json = " + assetPath + ": string " + std::to_string(id) + " has no \"" + language +
                        "\" text");
    }
    // A record without a text still takes its number, storing for 7 the same "7 is empty" that
    // GetString gives for a number not in the table.
    stringDic.emplace(id, missing ? Empty(id) : value->get<std::string>());
  }
  eng::Log::Info("Finish Load localization json = " + assetPath);  // tests match this line
  return true;
}

std::string LocalizationManager::GetString(int stringNumber) const {
  const auto at = stringDic.find(stringNumber);
  return at == stringDic.end() ? Empty(stringNumber) : at->second;
}

}  // namespace Tallwick::Localization
