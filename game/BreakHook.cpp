#include "game/BreakHook.h"

#if __has_include("breaking/MeshDestroyer.h")
#include "breaking/MeshDestroyer.h"
void BreakHook::JustBreak(eng::Object& model, int itype) {
  if (auto* destroyer = model.GetComponent<MeshDestroyer>()) destroyer->JustBreak(itype);
}
#else
void BreakHook::JustBreak(eng::Object& model, int itype) {
  (void)model;
  (void)itype;
}
#endif
