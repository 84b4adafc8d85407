#pragma once
/// The folder that holds the player's own data (preferences, saved progress).

#include <filesystem>
#include <optional>
#include <string>

namespace eng {

/// Where the player's data lives: `$XDG_DATA_HOME/wallfall` when that variable holds an
/// absolute path, otherwise `$HOME/.local/share/wallfall`. The command line may override it
/// (`--user-dir DIR`): a run holds its own value, so two runs in one process may use two
/// folders. The folder is created when first asked for, never before.
class UserDir {
 public:
  /// Name of the game's folder inside the data home.
  static constexpr const char* kFolderName = "wallfall";
  /// File name of the preferences database inside the user folder.
  static constexpr const char* kPreferencesFile = "preferences.db";

  /// The folder `path`, or the standard folder when `path` is empty.
  explicit UserDir(std::filesystem::path path = {}) : override_(std::move(path)) {}

  /// The user folder as configured, without touching the disk; none when neither an override,
  /// `XDG_DATA_HOME` nor `HOME` gives one.
  std::optional<std::filesystem::path> Resolve() const;
  /// The user folder, created with any missing parents. None (with an error logged) when it
  /// cannot be found or made.
  [[nodiscard]] std::optional<std::filesystem::path> Get() const;
  /// The preferences database in the user folder (which is created); none as for `Get`.
  [[nodiscard]] std::optional<std::filesystem::path> PreferencesPath() const;

 private:
  std::filesystem::path override_;  // empty: the standard folder
};

}  // namespace eng
