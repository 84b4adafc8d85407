#include "engine/core/FramePacer.h"

namespace eng {

double FramePacer::PeriodFor(int refreshHz) { return 1.0 / (refreshHz > 0 ? refreshHz : 60); }

double FramePacer::WaitAfterFrame(double now) {
  if (fPeriod <= 0) return 0;
  if (!bStarted) {  // the first frame sets the beat
    bStarted = true;
    fDeadline = now;
    return 0;
  }
  fDeadline += fPeriod;
  // Late by more than a whole period: begin again from here rather than catch up.
  if (fDeadline < now) fDeadline = now;
  return fDeadline - now;
}

}  // namespace eng
