#include "game/BreakHook.h"

#include "breaking/MeshDestroyer.h"

void BreakHook::JustBreak(eng::Object& model, int itype) {
  if (auto* destroyer = model.GetComponent<MeshDestroyer>()) destroyer->JustBreak(itype);
}
