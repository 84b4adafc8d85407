/*
 * Gives a test its own folder, named by process id, a counter and a random number so that parallel
 * runs stay apart, and fills it with shipped data on request.
 */
#include "tests/common/TempDir.h"

#include <atomic>
#include <random>
#include <string>
#include <unistd.h>

namespace wftest {

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  std::random_device rd;
  path_ = std::filesystem::temp_directory_path() /
          ("wallfall-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
           std::to_string(rd()));
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code form reports a failed removal without throwing, which a destructor must not do.
  std::filesystem::remove_all(path_, ec);
}

std::filesystem::path ShippedDataDir() { return std::filesystem::path(WALLFALL_SOURCE_DIR) / "data"; }

void CopyShippedData(const std::filesystem::path& dir) {
  std::filesystem::copy(ShippedDataDir(), dir,
                        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

}  // namespace wftest
