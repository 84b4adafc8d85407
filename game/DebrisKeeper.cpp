#include "game/DebrisKeeper.h"

#include <algorithm>

#include "engine/scene/World.h"

void DebrisKeeper::DropGone() {
  ltKept.erase(std::remove_if(ltKept.begin(), ltKept.end(),
                              [](const Kept& k) { return !k.object || k.object->IsDestroying(); }),
               ltKept.end());
}

// A kept fragment may be gone already (destroyed with its parent, or by a stage's clearing):
// every destruction here checks it.
void DebrisKeeper::Add(eng::World& world, eng::Object& fragment, double now) {
  DropGone();
  ltKept.push_back({eng::Ref<eng::Object>(&fragment), now});
  // With a budget of 16, a 17th fragment pushes out the oldest; at 0 or below, the new fragment
  // itself goes at once.
  while (static_cast<int>(ltKept.size()) > std::max(0, iBudget)) {
    if (eng::Object* o = ltKept.front().object.Get()) world.Destroy(o);
    ltKept.pop_front();
  }
}

void DebrisKeeper::Expire(eng::World& world, double now) {
  DropGone();
  while (!ltKept.empty() && now - ltKept.front().fBorn >= fLifetime) {
    if (eng::Object* o = ltKept.front().object.Get()) world.Destroy(o);
    ltKept.pop_front();
  }
}

void DebrisKeeper::Clear(eng::World& world) {
  for (Kept& k : ltKept) {
    if (eng::Object* o = k.object.Get()) world.Destroy(o);
  }
  ltKept.clear();
}
