#pragma once
/// The data folder of a world and the text resources in it.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/scene/World.h"

namespace eng {

/// Where a world's game data lives. Text resources sit in `<DataDir>/Resources/`; the
/// application data folder, where the editor writes stage files, is the data folder itself.
/// Each world has its own (a new world reads "data", relative to the working directory, until
/// told otherwise), so two worlds in one process may read different folders. Main thread only.
class Resources : public System {
 public:
  /// The resources of `world`, made with the default folder when it has none yet.
  static Resources& Of(World& world);

  /// Reads from `dataDir` (default "data", relative to the working directory).
  explicit Resources(std::filesystem::path dataDir = "data") : dataDir_(std::move(dataDir)) {}

  /// Sets the data folder.
  void SetDataDir(std::filesystem::path dir) { dataDir_ = std::move(dir); }
  /// The data folder.
  const std::filesystem::path& DataDir() const { return dataDir_; }
  /// The path of the text resource `name`: `<DataDir>/Resources/<name>.json`, or
  /// `<DataDir>/Resources/<name>` when the name already carries an extension.
  std::filesystem::path TextPath(std::string_view name) const;
  /// The text of the resource `name`; none, with an error log line, when it is missing or unreadable.
  [[nodiscard]] std::optional<std::string> LoadText(std::string_view name) const;

  /// The application data folder of `world`: its data folder.
  static std::filesystem::path ApplicationDataPath(World& world) { return Of(world).DataDir(); }
  /// The application data folder of `World::Current()`; remains only for the editor code being
  /// moved, which has no world at hand yet.
  static std::filesystem::path ApplicationDataPath();

 private:
  std::filesystem::path dataDir_;
};

}  // namespace eng
