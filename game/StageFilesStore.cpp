#include "game/StageFilesStore.h"

#include <nlohmann/json.hpp>

#include "engine/core/FileUtil.h"
#include "engine/core/JsonDepth.h"
#include "engine/core/Log.h"
#include "game/StageFiles.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Both texts plus their escapes: twice a stage file's limit, with room for the keys.
constexpr std::size_t kMaxPendingBytes = 2 * 2 * StageFiles::kMaxFileBytes + 1024;

bool SetError(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}

// Puts both texts in place, obstacles first, each replaced atomically.
bool WritePair(const fs::path& folder, std::string_view obstacles, std::string_view walls, std::string& why) {
  return eng::WriteFileAtomic(folder / StageFilesStore::kObstacleFile, obstacles, &why) &&
         eng::WriteFileAtomic(folder / StageFilesStore::kWallFile, walls, &why);
}

// Removing the pending file ends the commit. A failure leaves it for the next `Recover`, which
// writes the same pair again: only a warning.
void RemovePending(const fs::path& pending) {
  std::error_code ec;
  fs::remove(pending, ec);
  if (ec) eng::Log::Warning("Could not remove " + pending.string() + ": " + ec.message());
}

}  // namespace

bool StageFilesStore::Write(const fs::path& folder, std::string_view obstacles, std::string_view walls,
                            std::string* error) {
  const fs::path pending = folder / kPendingFile;
  // The pending file is JSON so that a person can read it; the texts go in as strings.
  const std::string record =
      json{{kObstacleFile, std::string(obstacles)}, {kWallFile, std::string(walls)}}.dump();
  std::string why;
  if (!eng::WriteFileAtomic(pending, record, &why)) return SetError(error, "not saved: " + why);
  // From here on the new pair is committed.
  if (!WritePair(folder, obstacles, walls, why)) {
    return SetError(error, "saved in " + pending.string() + " but not yet in place (" + why +
                               "); the next start puts it in place");
  }
  RemovePending(pending);
  return true;
}

bool StageFilesStore::Recover(const fs::path& folder, std::string* error) {
  for (const char* name : {kObstacleFile, kWallFile, kPendingFile}) (void)eng::RemoveLeftoverTempFiles(folder / name);

  const fs::path pending = folder / kPendingFile;
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(pending, ec))) return true;
  const std::string keep = "; the stage files are left as they are (delete " + pending.string() +
                           " to keep them, or put it right and load again)";
  // The file was written whole or not at all, so anything unreadable here was made by hand or
  // by a failing disk: report it rather than guess.
  const std::optional<std::string> text = eng::ReadTextFile(pending);
  if (!text) return SetError(error, "The stage files' pending commit " + pending.string() + " cannot be read" + keep);
  if (text->size() > kMaxPendingBytes || !eng::JsonDepthWithin(*text, 2)) {
    return SetError(error, "The stage files' pending commit " + pending.string() + " is damaged" + keep);
  }
  const json record = json::parse(*text, nullptr, false);
  const auto member = [&](const char* key) -> const std::string* {
    if (!record.is_object()) return nullptr;
    const auto it = record.find(key);
    return it != record.end() && it->is_string() ? &it->get_ref<const std::string&>() : nullptr;
  };
  const std::string* obstacles = member(kObstacleFile);
  const std::string* walls = member(kWallFile);
  if (!obstacles || !walls) {
    return SetError(error, "The stage files' pending commit " + pending.string() + " is damaged" + keep);
  }
  std::string why;
  if (!WritePair(folder, *obstacles, *walls, why)) {
    return SetError(error, "The last save of the stage files was cut short and cannot be finished: " + why + keep);
  }
  RemovePending(pending);
  eng::Log::Warning("The last save of the stage files was cut short; it is finished now from " + pending.string());
  return true;
}
