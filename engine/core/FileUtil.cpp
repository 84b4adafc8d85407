#include "engine/core/FileUtil.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "engine/core/Log.h"

namespace eng {
namespace {

thread_local FileFaults tFaults;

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

bool WriteAll(int fd, std::string_view text, std::string& why) {
  int writeNumber = 0;
  std::size_t done = 0;
  while (done < text.size()) {
    const std::size_t chunk = std::min(kFileWriteChunk, text.size() - done);
    if (tFaults.iFailWrite != 0 && ++writeNumber == tFaults.iFailWrite) {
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

  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return fail("cannot create folder " + folder.string() + ": " + ec.message());

  // The temporary file lives in the same folder so that the rename stays on one file system
  // and is atomic; its name is unique per process and call.
  static std::atomic<unsigned> sCounter{0};
  const std::filesystem::path temp =
      folder / ("." + path.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                std::to_string(sCounter.fetch_add(1)));

  std::string why;
  {
    FileDescriptor file(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!file.Valid()) return fail("cannot create temporary file: " + ErrnoText(errno));
    bool ok = WriteAll(file.Get(), text, why);
    if (ok && (tFaults.bFailSync || ::fsync(file.Get()) != 0)) {
      why = "sync failed: " + ErrnoText(tFaults.bFailSync ? EIO : errno);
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

  if (tFaults.bFailRename || ::rename(temp.c_str(), path.c_str()) != 0) {
    why = "rename failed: " + ErrnoText(tFaults.bFailRename ? EIO : errno);
    std::filesystem::remove(temp, ec);
    return fail(why);
  }
  SyncFolder(folder);
  return true;
}

ScopedFileFaults::ScopedFileFaults(const FileFaults& faults) : previous_(tFaults) { tFaults = faults; }

ScopedFileFaults::~ScopedFileFaults() { tFaults = previous_; }

}  // namespace eng
