#pragma once
/// The stage files on disk: both replaced as one commit, and a commit that a crash cut short
/// finished at the next load.

#include <filesystem>
#include <string>
#include <string_view>

/// Writes `ItemData.json` and `levelinfo.json` so that after a crash at any moment the folder
/// holds the old pair or the new pair, never one of each. Each file keeps its name and format
/// (other tools read them); the commit adds one file of its own beside them.
///
/// How: `Write` first writes both new texts into the pending-commit file (atomically, synced),
/// and only then replaces the two stage files one after the other (each atomically, synced),
/// and finally removes the pending-commit file. The stage files are therefore changed only
/// while a complete pending-commit file holds the new pair, and that file goes only once both
/// are in place. `Recover`, run before every load, finds the file after a crash and writes its
/// pair again (rolling the commit forward), so a load sees:
/// - no pending-commit file: the crash came before it was in place (the old pair is untouched)
///   or after both files were replaced (the new pair);
/// - a pending-commit file: the new pair, written again from it.
/// Writing a pair again is harmless, so a crash inside `Recover` is recovered the same way.
class StageFilesStore {
 public:
  static constexpr const char* kObstacleFile = "ItemData.json";  ///< the obstacle file's name
  static constexpr const char* kWallFile = "levelinfo.json";     ///< the wall-height file's name
  static constexpr const char* kPendingFile = ".stages-pending";  ///< the pending commit's name

  /// Replaces both stage files in `folder` as one commit. False, with `error` set, when it
  /// failed: before the commit the old pair stays (and the error says "not saved"); after it,
  /// the new pair is put in place by the next `Recover` (and the error says so).
  [[nodiscard]] static bool Write(const std::filesystem::path& folder, std::string_view obstacles,
                                  std::string_view walls, std::string* error);

  /// Finishes a commit that a crash interrupted and removes the temporary files that killed
  /// writes left beside the three files. False, with `error` set, when a pending commit cannot
  /// be read or put in place: the stage files are then left as they are.
  [[nodiscard]] static bool Recover(const std::filesystem::path& folder, std::string* error);
};
