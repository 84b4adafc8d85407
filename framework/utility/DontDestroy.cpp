/*
 * Has the world keep this component's object from the moment of creation.
 */
#include "framework/utility/DontDestroy.h"

#include "engine/scene/World.h"

namespace Tallwick::Utility {

void DontDestroy::OnCreate() { GetWorld().KeepAlive(&GetObject()); }

}  // namespace Tallwick::Utility
