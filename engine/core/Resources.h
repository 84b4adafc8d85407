#pragma once
/// The data folder and the text resources in it.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

/// Where the game's data lives. Text resources sit in `<DataDir>/Resources/`; the application
/// data folder, where the editor writes stage files, is the data folder itself.
class Resources {
 public:
  /// Sets the data folder (default "data", relative to the working directory).
  static void SetDataDir(const std::filesystem::path& dir);
  /// The data folder.
  static std::filesystem::path DataDir();
  /// The application data folder: the data folder.
  static std::filesystem::path ApplicationDataPath();
  /// The path of the text resource `name`: `<DataDir>/Resources/<name>.json`, or
  /// `<DataDir>/Resources/<name>` when the name already carries an extension.
  static std::filesystem::path TextPath(std::string_view name);
  /// The text of the resource `name`; none, with an error log line, when it is missing or unreadable.
  [[nodiscard]] static std::optional<std::string> LoadText(std::string_view name);
};

}  // namespace eng
