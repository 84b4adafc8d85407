#include "game/Obstacle.h"

#include "engine/scene/Object.h"

void Obstacle::OnEnable() {
  InvokeRepeating("SetDummyStars", 1.0f, 1.0f, [this] { SetDummyStars(); });
}

void Obstacle::OnDisable() { CancelInvoke("SetDummyStars"); }

void Obstacle::SetDummyStars() {
  const eng::Vec3 p = GetObject().Position();
  for (std::size_t k = 1; k <= dummyStars.size(); ++k) {
    if (eng::Object* star = dummyStars[k - 1].Get()) {
      star->SetPosition({p.x, p.y - 3.0f * static_cast<float>(k), p.z});
    }
  }
}
