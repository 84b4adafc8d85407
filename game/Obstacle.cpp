/*
 * Keeps a star's extra stars in a column by a repeating call, and sets off the giant's hand when
 * the player enters a hand trap.
 */
#include "game/Obstacle.h"

#include "engine/core/Wired.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Object.h"
#include "game/GameEnums.h"
#include "game/GameManager.h"

void Obstacle::OnEnable() {
  InvokeRepeating("SetDummyStars", 1.0f, 1.0f, [this] { SetDummyStars(); });
}

// The name must match the one given to InvokeRepeating.
void Obstacle::OnDisable() { CancelInvoke("SetDummyStars"); }

void Obstacle::SetDummyStars() {
  const eng::Vec3 p = GetObject().Position();
  for (std::size_t k = 1; k <= dummyStars.size(); ++k) {
    if (eng::Object* star = dummyStars[k - 1].Get()) {
      // With the obstacle at y 50 the stars hang at 47, 44 and 41; one that is gone leaves its
      // gap.
      star->SetPosition({p.x, p.y - 3.0f * static_cast<float>(k), p.z});
    }
  }
}

void Obstacle::OnTriggerEnter(eng::Collider& other) {
  if (iType != OBSTACLETYPE::HAND || bHandReady || !other.GetObject().CompareTag("Player")) return;
  GameManager* gm = GameManager::Of(GetWorld());
  if (!gm) return;
  // Set before the wait, so entering again meanwhile starts no second swing.
  bHandReady = true;
  gm->ShowWarning();
  StartRoutine(StartMonsterHand());
}

eng::Routine Obstacle::StartMonsterHand() {
  co_await eng::Seconds(1.5f);
  GameManager* gm = GameManager::Of(GetWorld());
  // The height is read after the delay, so the swing uses where the player is by then.
  if (gm) gm->SwingMonsterHand(eng::Wired(gm->player.Get(), "the GameManager's player").Position().y);
}
