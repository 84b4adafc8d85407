#pragma once
/// Holds back what libraries write to standard error while a call into them runs, so that
/// their own chatter (an audio library that finds no card, a display library that finds no
/// server) reaches the log instead of the terminal when the game reports the outcome itself.

#include <string>

namespace eng {

/// While it exists, file descriptor 2 points into a temporary file. Main thread only; the
/// log's own terminal lines written meanwhile are held back too and come out with `Release`.
class StderrCapture {
 public:
  /// Starts holding back standard error (does nothing when it cannot).
  StderrCapture();
  /// Puts standard error back (as `Release` does, dropping nothing: the held text is written
  /// to the terminal unless it was taken).
  ~StderrCapture();
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;

  /// Puts standard error back and returns what was written meanwhile; later calls return "".
  std::string Release();
  /// Puts standard error back and writes to the log, one debug line each, what was written
  /// meanwhile, under `source` ("audio library: ...").
  void ReleaseToLog(const std::string& source);
  /// Puts standard error back and writes what was held to the terminal, as if never held.
  void ReleaseToTerminal();

 private:
  int iSaved_ = -1;  // the original descriptor 2, or -1 when nothing is held
  int iFile_ = -1;   // the temporary file that descriptor 2 points into meanwhile
};

}  // namespace eng
