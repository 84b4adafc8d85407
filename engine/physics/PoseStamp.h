#pragma once
/// A record of an object's local transform and of each of its ancestors', to tell cheaply
/// whether its world pose may have changed since the physics layer last looked.

#include <cstdint>
#include <cstring>
#include <memory>

#include "engine/core/Math.h"
#include "engine/scene/Object.h"

namespace eng {

/// How an object's chain differs from a PoseStamp.
enum class PoseChange {
  None,        // exactly as captured
  Moved,       // the same chain of objects with a different local transform somewhere
  Reparented,  // a different chain of objects
};

/// The local position, rotation and scale of an object and of every ancestor, with the
/// ancestors' identities (slot and generation), as last captured. Comparing it needs no matrix
/// work, so the physics layer can poll hundreds of static colliders every fixed step; a root
/// object's record needs no memory of its own and is compared inline.
class PoseStamp {
 public:
  /// An empty record: every Compare reports a different chain until Capture.
  PoseStamp() = default;
  PoseStamp(const PoseStamp&) = delete;
  PoseStamp& operator=(const PoseStamp&) = delete;
  /// Records move (the physics layer keeps them in a list).
  PoseStamp(PoseStamp&&) noexcept = default;
  PoseStamp& operator=(PoseStamp&&) noexcept = default;

  /// How the object and its chain of parents differ from the capture.
  PoseChange Compare(const Object& object) const {
    // Nothing in the chain has been set since the capture: the common case, one word.
    if (captured_ && object.TransformStamp() == stamp_) return PoseChange::None;
    if (captured_ && ancestorCount_ == 0 && !object.Parent()) {
      return Same(own_, object) ? PoseChange::None : PoseChange::Moved;
    }
    return CompareChain(object);
  }
  /// True when the object and its chain of parents are exactly as captured.
  bool Matches(const Object& object) const { return Compare(object) == PoseChange::None; }

  /// Records the object's chain as it is now, in the memory of earlier captures when it fits.
  void Capture(const Object& object);
  /// Forgets the record, so that the next Compare reports a different chain.
  void Clear();

 private:
  struct Local {
    Vec3 position;
    Quat rotation;
    Vec3 scale;
  };
  struct Ancestor {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;
    Local local;
  };

  /// Bit for bit: a transform written back unchanged compares equal, anything else is a change
  /// (a sign flip of a zero only costs one needless update). This runs for every static
  /// collider at every step, so it compares the 40 bytes as two 16-byte lanes and a word,
  /// without branches (GCC and Clang vector extensions, any target).
  static bool Same(const Local& recorded, const Object& object) {
    using Lanes = std::uint64_t __attribute__((vector_size(16)));
    static_assert(sizeof(Local) == 40);
    const Local now{object.LocalPosition(), object.LocalRotation(), object.LocalScale()};
    const auto* a = reinterpret_cast<const char*>(&recorded);
    const auto* b = reinterpret_cast<const char*>(&now);
    Lanes a0, a1, b0, b1;
    std::uint64_t a2, b2;
    std::memcpy(&a0, a, 16);
    std::memcpy(&a1, a + 16, 16);
    std::memcpy(&a2, a + 32, 8);
    std::memcpy(&b0, b, 16);
    std::memcpy(&b1, b + 16, 16);
    std::memcpy(&b2, b + 32, 8);
    const Lanes d = (a0 ^ b0) | (a1 ^ b1);
    return (d[0] | d[1] | (a2 ^ b2)) == 0;
  }
  PoseChange CompareChain(const Object& object) const;

  // 64 bytes in all, so that an entry of the physics layer's watch list fills one cache line.
  std::uint64_t stamp_ = 0;  // the chain's TransformStamp at the capture
  Local own_;
  std::uint32_t ancestorCount_ = 0;
  bool captured_ = false;
  std::uint16_t ancestorCapacity_ = 0;     // length of ancestors_, kept across Clear and captures
  std::unique_ptr<Ancestor[]> ancestors_;  // parent first
};
static_assert(sizeof(PoseStamp) == 64);

}  // namespace eng
