#pragma once
/// The choice of multisampling and internal resolution for the 3D view, made from measured
/// frame times so that a slow renderer keeps its frame rate.

#include <array>
#include <vector>

namespace eng {

/// How the 3D view is drawn: with how many samples a pixel, and at what share of the game
/// viewport's size (each axis) before it is scaled up to it.
struct RenderQuality {
  int iSamples = 4;     // = 4    // multisampling samples; 0 for none
  float fScale = 1.0f;  // = 1    // internal resolution as a share of the viewport's width and height
  bool operator==(const RenderQuality&) const = default;
};

/// Steps through a ladder of qualities, best first: multisampling goes first, then the internal
/// resolution shrinks step by step (to 40 % each way at the lowest), so that the picture gets
/// coarser before frames are dropped. Each group of frames is judged by its slow end (the 80th
/// percentile): past 85 % of the frame budget the quality steps down at once; when the next
/// better step is predicted (by its pixels and samples) to stay under 70 % of the budget for a
/// while, it steps up, waiting twice as long each time a step up had to be taken back. Either
/// choice can be forced, and the ladder then varies only the other. Pure logic, no drawing.
class AdaptiveResolution {
 public:
  /// What is forced, and the time a frame may take.
  struct Settings {
    int iForcedSamples = -1;    // = -1   // samples to keep; -1 lets the measured times choose
    float fForcedScale = 0;     // = 0    // internal resolution to keep (0.25 to 1); 0 lets them choose
    double fBudgetSeconds = 1.0 / 60.0;  // the frame period to keep
  };
  /// Frames judged together.
  static constexpr int kGroupFrames = 15;
  /// First frames left out (shaders and buffers being made).
  static constexpr int kWarmUpFrames = 30;
  /// The smallest internal resolution the ladder goes down to.
  static constexpr float kLowestScale = 0.4f;

  /// A ladder for `settings`, starting at its best step.
  explicit AdaptiveResolution(const Settings& settings);

  /// The quality to draw the next frame with.
  RenderQuality Current() const { return ltLadder[static_cast<std::size_t>(iStep)]; }
  /// True when nothing is left to choose (both are forced).
  bool Fixed() const { return ltLadder.size() == 1; }
  /// The steps, best first.
  const std::vector<RenderQuality>& Ladder() const { return ltLadder; }
  /// Index of `Current()` in the ladder.
  int Step() const { return iStep; }

  /// Adds the measured drawing time of one frame (seconds); may change `Current()`. Returns
  /// true when it did.
  bool AddFrame(double seconds);

 private:
  // Relative cost of drawing with `q`: its pixels, more with multisampling, plus the part of a
  // frame no resolution changes.
  static double Cost(const RenderQuality& q);
  bool Judge();

  Settings settings_;
  std::vector<RenderQuality> ltLadder;
  int iStep = 0;
  int iFrames = 0;  // frames seen, warm-up included
  std::array<double, kGroupFrames> ltGroup{};
  int iInGroup = 0;
  int iCalmGroups = 0;     // groups in a row that would allow the step up
  int iCalmNeeded = 4;     // groups of calm before a step up
  int iGroupsSinceUp = -1; // groups since the last step up; -1 when none is on trial
};

}  // namespace eng
