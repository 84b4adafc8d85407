#pragma once
/// The attribution wrapper's table of event tokens, by spot name and event type, filled from a
/// JSON text resource.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

/// Spot name -> event type -> event token. Filling only adds: a spot name already present, and
/// within a spot an event type already present, keeps its first token.
namespace eng {
class Resources;
}  // namespace eng

class AdjustDataManager {
 public:
  /// The table; empty until `LoadJson` fills it.
  std::map<std::string, std::map<std::int32_t, std::string>> adjustDataDic;

  /// Adds the spots of the token resource `assetPath` of `resources` (a text resource name). False, with an
  /// error log line and the table unchanged, when the resource is missing or is not an object
  /// with an "AdjustData" array.
  [[nodiscard]] bool LoadJson(const eng::Resources& resources, std::string_view assetPath);
  /// Adds the spots of a token resource's text; same rules and results as `LoadJson`.
  [[nodiscard]] bool LoadText(std::string_view text, std::string_view sourceName);
  /// The token for `spotName` and `type`, or the empty string.
  std::string GetToken(const std::string& spotName, std::int32_t type) const;

  /// A "Token" member name as an event type: a decimal 32-bit integer with optional sign and
  /// surrounding white space; anything else counts as 0.
  static std::int32_t ParseEventType(std::string_view name);
};
