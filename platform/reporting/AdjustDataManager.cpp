#include "platform/reporting/AdjustDataManager.h"

#include <charconv>
#include <nlohmann/json.hpp>

#include "engine/core/JsonDepth.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace {

using Json = nlohmann::ordered_json;

// The token file is four levels deep; the limit of the other readers keeps a hostile nesting
// away from the parser and from the printing of values taken as text.
constexpr int kMaxDepth = 16;

// A spot name as a log line shows it: a long one is cut short (on a whole character).
std::string Shown(std::string_view name) {
  constexpr std::size_t kShown = 80;
  if (name.size() <= kShown) return std::string(name);
  std::size_t cut = kShown;
  while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
  return std::string(name.substr(0, cut)) + "...";
}

// A member "taken as text": a string is its value, anything else its JSON text.
std::string AsText(const Json& value) {
  // Calling dump on a string would add quotes and escapes, so strings are taken out directly; the
  // number 5 gives the text 5.
  if (value.is_string()) return value.get<std::string>();
  return value.dump();
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

std::int32_t AdjustDataManager::ParseEventType(std::string_view name) {
  while (!name.empty() && IsSpace(name.front())) name.remove_prefix(1);
  while (!name.empty() && IsSpace(name.back())) name.remove_suffix(1);
  // from_chars takes a '-' but not a '+'; "+" alone or "+-1" must still fail.
  if (name.size() > 1 && name.front() == '+' && name[1] != '-') name.remove_prefix(1);
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), value);
  // The whole text must be consumed: " 12 " gives 12 and "+7" gives 7, while "12a" and a number
  // beyond 32 bits give 0.
  if (error != std::errc() || end != name.data() + name.size() || name.empty()) return 0;
  return value;
}

bool AdjustDataManager::LoadJson(const eng::Resources& resources, std::string_view assetPath) {
  const std::optional<std::string> text = resources.LoadText(assetPath);
  if (!text) {
    eng::Log::Error("AdjustDataManager: no token resource " + std::string(assetPath));
    return false;
  }
  return LoadText(*text, assetPath);
}

bool AdjustDataManager::LoadText(std::string_view text, std::string_view sourceName) {
  const std::string source(sourceName);
  if (!eng::JsonDepthWithin(text, kMaxDepth)) {
    eng::Log::Error("AdjustDataManager: " + source + " has arrays or objects nested more than " +
                    std::to_string(kMaxDepth) + " levels deep");
    return false;
  }
  const Json root = Json::parse(text, nullptr, false);
  if (root.is_discarded() || !root.is_object()) {
    eng::Log::Error("AdjustDataManager: " + source + " is not a JSON object");
    return false;
  }
  const auto data = root.find("AdjustData");
  if (data == root.end() || !data->is_array()) {
    eng::Log::Error("AdjustDataManager: " + source + " has no \"AdjustData\" array");
    return false;
  }
  for (const Json& entry : *data) {
    const auto spotKey = entry.is_object() ? entry.find("SpotKey") : entry.end();
    if (!entry.is_object() || spotKey == entry.end() || spotKey->is_null()) {
      eng::Log::Warning("AdjustDataManager: an entry of " + source + " without \"SpotKey\" is skipped");
      continue;
    }
    const std::string spotName = AsText(*spotKey);
    if (adjustDataDic.contains(spotName)) continue;  // the first entry for a spot name wins
    std::map<std::int32_t, std::string> tokens;
    const auto token = entry.find("Token");
    if (token != entry.end() && token->is_object()) {
      for (const auto& [name, value] : token->items()) {
        tokens.emplace(ParseEventType(name), AsText(value));  // emplace keeps the first value for a type
      }
    } else {
      eng::Log::Warning("AdjustDataManager: spot " + Shown(spotName) + " of " + source + " has no \"Token\" object");
    }
    adjustDataDic.emplace(spotName, std::move(tokens));
  }
  return true;
}

std::string AdjustDataManager::GetToken(const std::string& spotName, std::int32_t type) const {
  const auto spot = adjustDataDic.find(spotName);
  if (spot == adjustDataDic.end()) return {};
  const auto token = spot->second.find(type);
  return token == spot->second.end() ? std::string() : token->second;
}
