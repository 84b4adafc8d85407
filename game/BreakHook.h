#pragma once
/// Breaks a model with its mesh destroyer, if it has one, and hands the fragments to the stage's
/// debris keeper.

#include "engine/scene/Object.h"

struct BreakHook {
  /// Calls JustBreak(itype) on the model's mesh destroyer (1 branch, 0 saw).
  static void JustBreak(eng::Object& model, int itype);
};
