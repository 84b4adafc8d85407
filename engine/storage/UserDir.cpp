/*
 * Picks the user folder from the override or the environment, then creates it on disk in a
 * separate step that logs failures. Nothing is cached, so a folder removed meanwhile is made again
 * on the next request.
 */
#include "engine/storage/UserDir.h"

#include <cstdlib>
#include <system_error>

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

// The base directory rules take only absolute paths; a relative value is treated as unset.
std::optional<fs::path> AbsoluteFromEnv(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) return std::nullopt;
  fs::path path(value);
  if (!path.is_absolute()) return std::nullopt;
  return path;
}

}  // namespace

std::optional<fs::path> UserDir::Resolve() const {
  // Taken as given: unlike the variables, an override may be relative and gets no game subfolder.
  if (!override_.empty()) return override_;
  // A relative XDG_DATA_HOME such as "data" falls through to HOME here.
  if (auto dataHome = AbsoluteFromEnv("XDG_DATA_HOME")) return *dataHome / kFolderName;
  if (auto home = AbsoluteFromEnv("HOME")) return *home / ".local" / "share" / kFolderName;
  return std::nullopt;
}

std::optional<fs::path> UserDir::Get() const {
  std::optional<fs::path> dir = Resolve();
  if (!dir) {
    Log::Error("UserDir: no user data folder: neither XDG_DATA_HOME nor HOME is set; use --user-dir DIR");
    return std::nullopt;
  }
  std::error_code ec;
  fs::create_directories(*dir, ec);
  // When creation succeeded, `is_directory` overwrites `ec`, so the message below describes
  // whichever call failed.
  if (ec || !fs::is_directory(*dir, ec)) {
    Log::Error(fmt::format("UserDir: cannot create the user data folder \"{}\": {}", dir->string(),
                           ec ? ec.message() : std::string("a file is in its place")));
    return std::nullopt;
  }
  return dir;
}

std::optional<fs::path> UserDir::PreferencesPath() const {
  std::optional<fs::path> dir = Get();
  // `Get` has already logged the reason.
  if (!dir) return std::nullopt;
  return *dir / kPreferencesFile;
}

}  // namespace eng
