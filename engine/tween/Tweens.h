#pragma once
/// Tweens of scene objects that run in the late phase of the frame: position shakes.

#include <cstddef>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/scene/World.h"

namespace eng {

/// The world's tweens. A shake moves an object's local position through random offsets around
/// the position it had when the shake started; the offsets shrink to nothing over the duration
/// and the last frame puts the object back exactly at its start. Tweens advance with game time
/// after the late per-frame steps: a shake started in frame N is at its start in frame N's tween
/// phase and ends in the first frame at which its duration of game time has passed since then.
/// While it runs the shake owns the local position (moves made by others are overwritten).
/// Tweens hold weak handles: a destroyed object's tween is dropped. Main thread only.
class Tweens : public System {
 public:
  /// The system of `world`, added on first use.
  static Tweens& Of(World& world);

  explicit Tweens(World& world);

  /// Shakes the local position of `object` for `duration` seconds. `strength` bounds the
  /// offset along each axis; `vibrato` is the number of random points per second (at least two
  /// in all); `randomness` in degrees (0 to 180) is how far each point's direction strays from a
  /// plain back-and-forth along `strength`. Random numbers come from the world's generator, so a
  /// seeded run replays the same shake. A shake already running on the object is completed
  /// first (the object returns to that shake's start), and the new one starts from there. A
  /// duration that is not positive does nothing more; a non-finite value is refused with a
  /// warning.
  void ShakePosition(Object& object, float duration, Vec3 strength, int vibrato = 10, float randomness = 90);
  /// Ends the tweens of `object`: where they are, or (with `complete`) at their end position.
  void Kill(Object& object, bool complete = false);
  /// True while a shake runs on `object`.
  bool IsShaking(const Object& object) const;
  /// Number of running tweens.
  std::size_t Count() const { return shakes_.size(); }

  /// Advances every tween to the current game time.
  void OnLateStep(float dt) override;
  /// Keeps each shake's start in step with a moved clock.
  void OnClockShift(double by) override;

 private:
  struct Shake {
    Ref<Object> objTarget;
    Vec3 vStart;
    double dStartTime = 0;     // game time of the frame in which the shake began
    float fDuration = 0;
    std::vector<Vec3> ltPoint;  // offsets at evenly spaced times, zero at both ends
  };

  // Index of the shake of `object` in shakes_, or -1.
  int Find(const Object& object) const;

  World& world_;
  std::vector<Shake> shakes_;
  std::vector<Vec3> ltSparePoints;  // the storage of the points of the shake that ended last
};

}  // namespace eng
