/*
 * Recomputes the track's local x and length from the saw's current RepeatMove values.
 */
#include "game/scene/SawTrack.h"

#include <algorithm>

#include "engine/core/Wired.h"
#include "engine/scene/Object.h"
#include "game/RepeatMove.h"

void SawTrack::OnLateStep() {
  eng::Object& track = eng::Wired(objTrack.Get(), "the saw's objTrack");
  const RepeatMove& move = eng::Wired(GetComponent<RepeatMove>(), "the saw's RepeatMove");
  // A negative fdist counts as zero, leaving just the two overhangs.
  const float width = std::max(move.fdist, 0.0f);
  eng::Vec3 p = track.LocalPosition();
  // With firstX 3, width 4 and the saw at 5, local x is 0.
  p.x = move.firstX + width * 0.5f - GetObject().LocalPosition().x;
  track.SetLocalPosition(p);
  eng::Vec3 s = track.LocalScale();
  s.x = width + 2 * fOverhang;
  track.SetLocalScale(s);
}
