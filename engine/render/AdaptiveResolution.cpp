#include "engine/render/AdaptiveResolution.h"

#include <algorithm>

namespace eng {
namespace {

constexpr int kSamples = 4;
constexpr float kScales[] = {1.0f, 0.85f, 0.75f, 0.65f, 0.57f, 0.5f, 0.45f, AdaptiveResolution::kLowestScale};
constexpr double kStepDownShare = 0.85;  // of the budget, at the slow end of a group
constexpr double kStepUpShare = 0.70;    // predicted for the better step
constexpr int kMostCalmNeeded = 64;      // groups (about sixteen seconds at 60 Hz)

}  // namespace

AdaptiveResolution::AdaptiveResolution(const Settings& settings) : settings_(settings) {
  const bool samplesForced = settings.iForcedSamples >= 0;
  const bool scaleForced = settings.fForcedScale > 0;
  const float forcedScale = std::clamp(settings.fForcedScale, 0.25f, 1.0f);
  if (samplesForced && scaleForced) {
    ltLadder.push_back({settings.iForcedSamples, forcedScale});
  } else if (scaleForced) {
    ltLadder.push_back({kSamples, forcedScale});
    ltLadder.push_back({0, forcedScale});
  } else {
    const int samples = samplesForced ? settings.iForcedSamples : kSamples;
    // Without a forced count, multisampling is the first thing given up, at full resolution.
    if (!samplesForced) ltLadder.push_back({samples, 1.0f});
    for (float scale : kScales) ltLadder.push_back({samplesForced ? samples : 0, scale});
  }
}

double AdaptiveResolution::Cost(const RenderQuality& q) {
  // Measured with the software renderer in the default window (972 x 1728): an eighth of a
  // frame (the interface, the copy to the window) does not shrink with the scene, and four
  // samples make the rest a third dearer.
  const double pixels = static_cast<double>(q.fScale) * static_cast<double>(q.fScale);
  return 0.13 + 0.87 * pixels * (q.iSamples > 0 ? 1.35 : 1.0);
}

bool AdaptiveResolution::AddFrame(double seconds) {
  if (Fixed()) return false;
  if (++iFrames <= kWarmUpFrames) return false;
  ltGroup[static_cast<std::size_t>(iInGroup++)] = seconds;
  if (iInGroup < kGroupFrames) return false;
  iInGroup = 0;
  return Judge();
}

bool AdaptiveResolution::Judge() {
  std::array<double, kGroupFrames> sorted = ltGroup;
  const std::size_t slowEnd = kGroupFrames * 4 / 5;
  std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(slowEnd), sorted.end());
  const double slow = sorted[slowEnd];
  const double budget = settings_.fBudgetSeconds;
  if (iGroupsSinceUp >= 0) ++iGroupsSinceUp;

  const int last = static_cast<int>(ltLadder.size()) - 1;
  if (slow > kStepDownShare * budget) {
    iCalmGroups = 0;
    if (iStep == last) return false;
    // A step up that did not hold is tried again only after twice the calm.
    if (iGroupsSinceUp >= 0 && iGroupsSinceUp <= 2) iCalmNeeded = std::min(iCalmNeeded * 2, kMostCalmNeeded);
    iGroupsSinceUp = -1;
    ++iStep;
    return true;
  }
  if (iGroupsSinceUp > 2) iGroupsSinceUp = -1;  // the step up held
  if (iStep == 0) return false;
  const RenderQuality better = ltLadder[static_cast<std::size_t>(iStep - 1)];
  const double predicted = slow * Cost(better) / Cost(Current());
  if (predicted >= kStepUpShare * budget) {
    iCalmGroups = 0;
    return false;
  }
  if (++iCalmGroups < iCalmNeeded) return false;
  iCalmGroups = 0;
  iGroupsSinceUp = 0;
  --iStep;
  return true;
}

}  // namespace eng
