#pragma once
/// Whole-file text reading and crash-safe whole-file writing.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

/// The whole content of a regular file; none when it is missing, is not a regular file or
/// cannot be read.
std::optional<std::string> ReadTextFile(const std::filesystem::path& path);

/// Replaces the file at `path` with `text` so that a reader sees either the old content or the
/// new one, never a mix: writes a temporary file in the same folder, syncs it, renames it over
/// `path` and syncs the folder. Creates missing parent folders. On a failure the old file is
/// untouched, the temporary file is removed, and `error` (when given) says what failed.
[[nodiscard]] bool WriteFileAtomic(const std::filesystem::path& path, std::string_view text, std::string* error);

/// Removes what `WriteFileAtomic(path, ...)` leaves behind when its process dies between
/// creating its temporary file and renaming it: the files beside `path` named exactly
/// `.<file name>.tmp-<pid>-<n>` whose process no longer runs (a live writer's file is kept).
/// Returns how many were removed; each removal is logged.
int RemoveLeftoverTempFiles(const std::filesystem::path& path);

/// Test seam: makes `WriteFileAtomic` fail at a chosen step on the installing thread.
/// Only tests install it (through `ScopedFileFaults`); it costs one thread-local read per step.
struct FileFaults {
  int iFailWrite = 0;        ///< = 0  // the n-th write call (from 1) fails; 0 never
  bool bFailSync = false;    ///< = false  // syncing the temporary file fails
  bool bFailRename = false;  ///< = false  // the rename over the old file fails
  int iFailCall = 0;         ///< = 0  // the faults hit only the n-th WriteFileAtomic call (from 1) after installing; 0 every call
};

/// Installs `FileFaults` for the current thread while it lives, restoring the previous ones after.
class ScopedFileFaults {
 public:
  explicit ScopedFileFaults(const FileFaults& faults);
  ~ScopedFileFaults();
  ScopedFileFaults(const ScopedFileFaults&) = delete;
  ScopedFileFaults& operator=(const ScopedFileFaults&) = delete;

 private:
  FileFaults previous_;
  int previousCalls_;
};

/// Size of the pieces in which `WriteFileAtomic` writes, so tests can aim a write fault part-way.
inline constexpr std::size_t kFileWriteChunk = 64 * 1024;

}  // namespace eng
