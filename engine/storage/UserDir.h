#pragma once
/// The folder that holds the player's own data (preferences, saved progress).

#include <filesystem>
#include <optional>
#include <string>

namespace eng {

/// Where the player's data lives: `$XDG_DATA_HOME/wallfall` when that variable holds an
/// absolute path, otherwise `$HOME/.local/share/wallfall`. The command line may override it
/// (`--user-dir DIR`). The folder is created when first asked for, never before. Main thread
/// only.
class UserDir {
 public:
  /// Name of the game's folder inside the data home.
  static constexpr const char* kFolderName = "wallfall";
  /// File name of the preferences database inside the user folder.
  static constexpr const char* kPreferencesFile = "preferences.db";

  /// Uses `path` instead of the standard folder from now on; an empty path restores the
  /// standard one.
  static void SetOverride(std::filesystem::path path);
  /// The user folder as configured, without touching the disk; none when neither an override,
  /// `XDG_DATA_HOME` nor `HOME` gives one.
  static std::optional<std::filesystem::path> Resolve();
  /// The user folder, created with any missing parents. None (with an error logged) when it
  /// cannot be found or made.
  [[nodiscard]] static std::optional<std::filesystem::path> Get();
  /// The preferences database in the user folder (which is created); none as for `Get`.
  [[nodiscard]] static std::optional<std::filesystem::path> PreferencesPath();

 private:
  static std::filesystem::path& Override();
};

}  // namespace eng
