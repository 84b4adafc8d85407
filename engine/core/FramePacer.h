#pragma once
/// Keeps a frame loop to a steady rate where nothing else does (no vertical sync: a hidden
/// window, a virtual display, software drawing). Pure arithmetic on times the caller measures,
/// so that it can be tested without a clock.

namespace eng {

/// Frame deadlines one period apart. A frame that ends before its deadline waits for it; a
/// frame that ends late starts the count again from its own end, so a slow frame is never
/// followed by a burst of unpaced ones. Where the swap already waits for the display, the
/// deadlines have passed by the time it returns and nothing more is waited.
class FramePacer {
 public:
  /// Deadlines `period` seconds apart (a period of 0 or less never waits).
  explicit FramePacer(double period) : fPeriod(period) {}
  /// The seconds to wait before the next frame, for a frame that ended at `now` (any monotonic
  /// clock in seconds); moves on to the next deadline.
  double WaitAfterFrame(double now);
  /// The period in seconds.
  double Period() const { return fPeriod; }
  /// The period for a display's refresh rate in hertz; 60 Hz when the rate is unknown (0 or less).
  static double PeriodFor(int refreshHz);

 private:
  double fPeriod = 0;
  double fDeadline = 0;
  bool bStarted = false;
};

}  // namespace eng
