#pragma once
/// A box collider: a size and a centre in the object's local space, scaled by its lossy scale.

#include "engine/physics/Collider.h"

namespace eng {

class Mesh;

/// An axis-aligned box in the object's local space. The size may change at any time (the game
/// resizes a hand trap's box every frame it is active); a change takes effect at once.
class BoxCollider : public CenteredCollider {
 public:
  /// A unit box at the object's origin.
  BoxCollider() = default;
  /// A box of `size` centred at `center`.
  explicit BoxCollider(Vec3 size, Vec3 center = {}) : CenteredCollider(center), size_(size) {}

  /// Edge lengths in local units.
  Vec3 Size() const { return size_; }
  /// Sets the edge lengths (negative lengths read as their magnitude); no-op when unchanged.
  void SetSize(Vec3 size);
  /// Fits the box to the bounds of a mesh (vertices in the object's local space).
  void FitTo(const Mesh& mesh);

 protected:
  std::unique_ptr<btCollisionShape> BuildShape(Vec3 scale) const override;

 private:
  Vec3 size_ = Vec3::One();
};

}  // namespace eng
