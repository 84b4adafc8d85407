#include "game/BreakHook.h"

#include "breaking/MeshDestroyer.h"
#include "engine/scene/World.h"
#include "game/GameManager.h"
#include "game/ObjRotate.h"

void BreakHook::JustBreak(eng::Object& model, int itype) {
  // The stage tests' branches and saws have no mesh destroyer: they do not break.
  auto* destroyer = model.GetComponent<MeshDestroyer>();
  if (!destroyer) return;
  // The cut starts from the model's pose: a spin held back headless is applied first.
  for (ObjRotate* spin : model.GetComponentsInChildren<ObjRotate>(true)) spin->CatchUp();
  destroyer->JustBreak(itype);
  GameManager* gm = GameManager::Of(model.GetWorld());
  if (!gm) return;
  eng::World& world = model.GetWorld();
  for (const auto& ref : destroyer->Fragments()) {
    if (eng::Object* fragment = ref.Get()) gm->debris.Add(world, *fragment, world.Time());
  }
}
