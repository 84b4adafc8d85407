#include "breaking/ParticleBreak.h"

#include "breaking/DelayedDestroy.h"
#include "engine/scene/World.h"

void ParticleBreak::OnMessage(std::string_view message) {
  if (message == "Breaked") Breaked();
}

void ParticleBreak::Breaked() {
  if (!ParticleObj.Valid()) return;
  eng::Object* effect = GetWorld().Instantiate(ParticleObj, GetObject().Position(), eng::Quat::Identity());
  // The effect outlives this component: a breaking object that carries it is gone this frame.
  if (effect) DelayedDestroy::Schedule(*effect, TimeOfParticle);
}
