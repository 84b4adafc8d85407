/*
 * Turns its object each frame by fspeed times the frame time, so at 100 a 0.02-second frame adds 2
 * degrees.
 */
#include "game/ObjRotate.h"

#include "engine/scene/World.h"

void ObjRotate::OnStep() { GetObject().Rotate({1, 0, 0}, fspeed * GetWorld().DeltaTime(), eng::Space::Self); }
