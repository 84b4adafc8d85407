#include "breaking/DelayedDestroy.h"

#include <algorithm>

#include "engine/core/Handle.h"
#include "engine/scene/World.h"

void DelayedDestroy::Schedule(eng::Object& object, float seconds) {
  eng::World& world = object.GetWorld();
  eng::Ref<eng::Object> target = &object;
  // Owned by the object's address: nothing cancels by it, and the handle check makes a timer
  // that outlives its object harmless.
  world.Timers().Add(&object, "DelayedDestroy", world.Time() + std::max(0.0f, seconds), -1.0f,
                     [target, &world] {
                       if (eng::Object* o = target.Get()) world.Destroy(o);
                     });
}
