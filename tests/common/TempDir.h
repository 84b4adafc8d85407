#pragma once
/// A temporary folder for a test, removed with its contents when the test ends.

#include <filesystem>

namespace wftest {

/// A fresh, empty folder under the system's temporary folder.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

/// The folder of the shipped resources in the source tree (read only for tests).
std::filesystem::path ShippedDataDir();

/// Copies the shipped data folder into `dir` (so tests may write stage files there).
void CopyShippedData(const std::filesystem::path& dir);

}  // namespace wftest
