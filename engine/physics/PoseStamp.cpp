/*
 * Records the local poses of an object and its ancestors, then tells an unchanged chain from a
 * moved or reparented one; Compare settles the cheap cases and leaves the rest to CompareChain.
 */
#include "engine/physics/PoseStamp.h"

namespace eng {

PoseChange PoseStamp::CompareChain(const Object& object) const {
  if (!captured_) return PoseChange::Reparented;
  PoseChange change = Same(own_, object) ? PoseChange::None : PoseChange::Moved;
  std::size_t i = 0;
  for (const Object* o = object.Parent(); o; o = o->Parent(), ++i) {
    if (i == ancestorCount_) return PoseChange::Reparented;
    const Ancestor& a = ancestors_[i];
    if (a.slot != o->SlotIndex() || a.generation != o->Generation()) return PoseChange::Reparented;
    // A move found earlier does not end the walk, because a different ancestor further up must
    // still win as Reparented.
    if (change == PoseChange::None && !Same(a.local, *o)) change = PoseChange::Moved;
  }
  return i == ancestorCount_ ? change : PoseChange::Reparented;
}

void PoseStamp::Capture(const Object& object) {
  own_ = {object.LocalPosition(), object.LocalRotation(), object.LocalScale()};
  stamp_ = object.TransformStamp();
  captured_ = true;
  std::uint32_t count = 0;
  for (const Object* o = object.Parent(); o; o = o->Parent()) ++count;
  // The array only grows: after a capture of three ancestors, one of two reuses it and
  // ancestorCount_ marks the valid part.
  if (count > ancestorCapacity_) {
    ancestors_ = std::make_unique<Ancestor[]>(count);
    ancestorCapacity_ = static_cast<std::uint16_t>(count > 0xffff ? 0xffff : count);
  }
  ancestorCount_ = count;
  std::uint32_t i = 0;
  for (const Object* o = object.Parent(); o; o = o->Parent(), ++i) {
    ancestors_[i] = {o->SlotIndex(), o->Generation(), {o->LocalPosition(), o->LocalRotation(), o->LocalScale()}};
  }
}

void PoseStamp::Clear() {
  captured_ = false;
  ancestorCount_ = 0;
}

}  // namespace eng
