#pragma once
/// Turns a branch obstacle's models and collider to the side of the lane it stands on: a branch
/// grows from the lane edge on the side of its x sign towards the middle.

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

/// Keeps the branch holder (the parent of the branch models) and the box collider on the
/// side of the obstacle's world x; checked on every enable and whenever the editor drags the
/// obstacle across the middle.
class BranchSide : public eng::Component {
 public:
  eng::Ref<eng::Object> objHolder;  // the parent of the branch models, built growing to -x
  eng::Vec3 vColliderCenter{};      // the collider's centre for a branch on the left

  /// Flips the holder and the collider when the side changed.
  void Apply();

  void OnEnable() override { Apply(); }
  void OnStep() override { Apply(); }

 private:
  int iSide = 0;  // 0 until applied, then -1 left, +1 right
};
