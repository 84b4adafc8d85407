/*
 * Resolves a world's data folder and reads text resources from it. LoadText builds its path with
 * TextPath, so both agree on where a name leads.
 */
#include "engine/core/Resources.h"

#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "engine/core/Wired.h"

namespace eng {

Resources& Resources::Of(World& world) { return world.SystemOf<Resources>(); }

std::filesystem::path Resources::ApplicationDataPath() {
  return Of(Wired(World::Current(), "a world for the data folder")).DataDir();
}

std::filesystem::path Resources::TextPath(std::string_view name) const {
  std::filesystem::path file{std::string(name)};
  // "stage" becomes stage.json, but "stage.2" counts as having an extension and stays as it is.
  if (!file.has_extension()) file += ".json";
  return dataDir_ / "Resources" / file;
}

std::optional<std::string> Resources::LoadText(std::string_view name) const {
  const std::filesystem::path path = TextPath(name);
  std::optional<std::string> text = ReadTextFile(path);
  if (!text) {
    std::error_code ec;
    // Only picks the wording of the message; with the error code, a failed check gives false
    // instead of throwing.
    const bool exists = std::filesystem::exists(path, ec);
    Log::Error(std::string(exists ? "Text resource could not be read: " : "Text resource not found: ") +
               std::string(name) + " (" + path.string() + ")");
  }
  return text;
}

}  // namespace eng
