/*
 * Keeps one process-wide data folder behind a mutex and builds resource paths from it at each
 * call, so a changed folder applies from the next lookup. Loading asks for the path, reads the
 * file and logs a failure before returning the empty result.
 */
#include "engine/core/Resources.h"

#include <mutex>

#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"

namespace eng {
namespace {

std::mutex gDataDirMutex;
std::filesystem::path gDataDir = "data";

}  // namespace

void Resources::SetDataDir(const std::filesystem::path& dir) {
  std::lock_guard lock(gDataDirMutex);
  gDataDir = dir;
}

std::filesystem::path Resources::DataDir() {
  std::lock_guard lock(gDataDirMutex);
  return gDataDir;
}

std::filesystem::path Resources::ApplicationDataPath() { return DataDir(); }

std::filesystem::path Resources::TextPath(std::string_view name) {
  std::filesystem::path file{std::string(name)};
  // A dot inside the last name counts as an extension: "level.1" stays, "level1" becomes
  // "level1.json".
  if (!file.has_extension()) file += ".json";
  return DataDir() / "Resources" / file;
}

std::optional<std::string> Resources::LoadText(std::string_view name) {
  const std::filesystem::path path = TextPath(name);
  std::optional<std::string> text = ReadTextFile(path);
  if (!text) {
    std::error_code ec;
    const bool exists = std::filesystem::exists(path, ec);
    Log::Error(std::string(exists ? "Text resource could not be read: " : "Text resource not found: ") +
               std::string(name) + " (" + path.string() + ")");
  }
  return text;
}

}  // namespace eng
