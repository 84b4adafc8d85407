#include "game/scene/BranchSide.h"

#include "engine/core/Wired.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Object.h"

void BranchSide::Apply() {
  // x = 0 (a branch just made in the editor) counts as the left side.
  const int side = GetObject().Position().x > 0 ? 1 : -1;
  if (side == iSide) return;
  iSide = side;
  // Half a turn about z mirrors the branch across the obstacle's origin and keeps it in front of
  // the wall, without the negative scale that would turn its faces inside out.
  eng::Wired(objHolder.Get(), "the branch obstacle's objHolder").SetLocalEulerAngles({0, 0, side > 0 ? 180.0f : 0.0f});
  eng::Wired(GetComponent<eng::BoxCollider>(), "the branch obstacle's BoxCollider")
      .SetCenter({vColliderCenter.x * static_cast<float>(-side), vColliderCenter.y, vColliderCenter.z});
}
