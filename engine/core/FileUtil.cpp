#include "engine/core/FileUtil.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <limits>
#include <system_error>

#include "engine/core/Log.h"

namespace eng {
namespace {

thread_local FileFaults tFaults;
// WriteFileAtomic calls since the faults were installed, for `FileFaults::iFailCall`.
thread_local int tCalls = 0;

// The temporary file's name beside `path`; the leftover cleanup matches exactly this pattern.
constexpr std::string_view kTempInfix = ".tmp-";

bool AllDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string ErrnoText(int err) { return std::strerror(err); }

// Closes a descriptor on every path out of a function.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() { Close(); }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int Get() const { return fd_; }
  bool Valid() const { return fd_ >= 0; }
  // Closes now; false when the close reports an error (a late write error, for instance).
  bool Close() {
    if (fd_ < 0) return true;
    const int rc = ::close(fd_);
    fd_ = -1;
    return rc == 0;
  }

 private:
  int fd_;
};

bool WriteAll(int fd, std::string_view text, const FileFaults& faults, std::string& why) {
  int writeNumber = 0;
  std::size_t done = 0;
  while (done < text.size()) {
    const std::size_t chunk = std::min(kFileWriteChunk, text.size() - done);
    if (faults.iFailWrite != 0 && ++writeNumber == faults.iFailWrite) {
      why = "write failed: " + ErrnoText(EIO) + " (injected)";
      return false;
    }
    const ssize_t n = ::write(fd, text.data() + done, chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      why = "write failed: " + ErrnoText(errno);
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Makes the rename itself durable; a folder that cannot be synced (some file systems refuse)
// still holds the new file, so this only warns.
void SyncFolder(const std::filesystem::path& folder) {
  FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.Valid() || ::fsync(dir.Get()) != 0) {
    Log::Warning("Could not sync folder " + folder.string() + ": " + ErrnoText(errno));
  }
}

}  // namespace

std::optional<std::string> ReadTextFile(const std::filesystem::path& path) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file.Valid()) return std::nullopt;
  struct stat info {};
  if (::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  std::string text;
  text.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[16 * 1024];
  for (;;) {
    const ssize_t n = ::read(file.Get(), buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return text;
}

bool WriteFileAtomic(const std::filesystem::path& path, std::string_view text, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = "Cannot write " + path.string() + ": " + why;
    return false;
  };
  if (!path.has_filename()) return fail("the path names no file");
  // The faults a test installed, if they are aimed at this call.
  const int call = ++tCalls;
  const FileFaults faults = tFaults.iFailCall == 0 || tFaults.iFailCall == call ? tFaults : FileFaults{};

  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return fail("cannot create folder " + folder.string() + ": " + ec.message());

  // The temporary file lives in the same folder so that the rename stays on one file system
  // and is atomic; its name is unique per process and call.
  static std::atomic<unsigned> sCounter{0};
  const std::filesystem::path temp =
      folder / ("." + path.filename().string() + std::string(kTempInfix) + std::to_string(::getpid()) + "-" +
                std::to_string(sCounter.fetch_add(1)));

  std::string why;
  {
    FileDescriptor file(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!file.Valid()) return fail("cannot create temporary file: " + ErrnoText(errno));
    bool ok = WriteAll(file.Get(), text, faults, why);
    if (ok && (faults.bFailSync || ::fsync(file.Get()) != 0)) {
      why = "sync failed: " + ErrnoText(faults.bFailSync ? EIO : errno);
      ok = false;
    }
    if (ok && !file.Close()) {
      why = "close failed: " + ErrnoText(errno);
      ok = false;
    }
    if (!ok) {
      file.Close();
      std::filesystem::remove(temp, ec);
      return fail(why);
    }
  }

  if (faults.bFailRename || ::rename(temp.c_str(), path.c_str()) != 0) {
    why = "rename failed: " + ErrnoText(faults.bFailRename ? EIO : errno);
    std::filesystem::remove(temp, ec);
    return fail(why);
  }
  SyncFolder(folder);
  return true;
}

int RemoveLeftoverTempFiles(const std::filesystem::path& path) {
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  const std::string prefix = "." + path.filename().string() + std::string(kTempInfix);
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  if (ec) return 0;
  int removed = 0;
  for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    const std::string name = it->path().filename().string();
    if (!name.starts_with(prefix)) continue;
    // "<pid>-<n>", both decimal: anything else is not ours and stays.
    const std::string_view rest = std::string_view(name).substr(prefix.size());
    const std::size_t dash = rest.find('-');
    if (dash == std::string_view::npos || !AllDigits(rest.substr(0, dash)) || !AllDigits(rest.substr(dash + 1)) ||
        rest.size() - dash > 11 || dash > 10) {
      continue;
    }
    std::error_code statError;
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(it->path(), statError))) continue;
    // A writer that still runs (a second copy of the program) owns its file; a pid taken over
    // by an unrelated process keeps its file too, which only leaves it for a later start.
    const long pid = std::stol(std::string(rest.substr(0, dash)));
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max() || ::kill(static_cast<pid_t>(pid), 0) == 0 ||
        errno != ESRCH) {
      continue;
    }
    std::error_code removeError;
    if (std::filesystem::remove(it->path(), removeError)) {
      Log::Warning("Removed " + it->path().string() + ", left by a write that did not finish");
      ++removed;
    }
  }
  return removed;
}

ScopedFileFaults::ScopedFileFaults(const FileFaults& faults) : previous_(tFaults), previousCalls_(tCalls) {
  tFaults = faults;
  tCalls = 0;
}

ScopedFileFaults::~ScopedFileFaults() {
  tFaults = previous_;
  tCalls = previousCalls_;
}

}  // namespace eng
