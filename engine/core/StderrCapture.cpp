/*
 * Swaps descriptor 2 for an unlinked temporary file and later puts the saved original back. The
 * destructor and both ReleaseTo methods go through Release, which hands the text out once; iSaved_
 * at -1 makes later calls return empty.
 */
#include "engine/core/StderrCapture.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "engine/core/Log.h"

namespace eng {

StderrCapture::StderrCapture() {
  std::fflush(stderr);
  char name[] = "/tmp/wallfall-stderr-XXXXXX";
  iFile_ = ::mkstemp(name);
  if (iFile_ < 0) return;
  ::unlink(name);  // gone with its last descriptor
  iSaved_ = ::dup(STDERR_FILENO);
  if (iSaved_ < 0 || ::dup2(iFile_, STDERR_FILENO) < 0) {
    if (iSaved_ >= 0) ::close(iSaved_);
    iSaved_ = -1;
    ::close(iFile_);
    iFile_ = -1;
  }
}

StderrCapture::~StderrCapture() { ReleaseToTerminal(); }

std::string StderrCapture::Release() {
  if (iSaved_ < 0) return {};
  // Text still buffered must reach the temporary file before descriptor 2 is switched back.
  std::fflush(stderr);
  ::dup2(iSaved_, STDERR_FILENO);
  ::close(iSaved_);
  iSaved_ = -1;
  std::string text;
  // Writing through descriptor 2 moved the offset it shares with iFile_, so reading needs a rewind
  // first.
  if (::lseek(iFile_, 0, SEEK_SET) == 0) {
    char buffer[4096];
    for (ssize_t n; (n = ::read(iFile_, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(iFile_);
  iFile_ = -1;
  return text;
}

void StderrCapture::ReleaseToLog(const std::string& source) {
  std::istringstream lines(Release());
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty()) Log::Debug(source + ": " + line);
  }
}

void StderrCapture::ReleaseToTerminal() {
  const std::string text = Release();
  if (!text.empty()) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
  }
}

}  // namespace eng
