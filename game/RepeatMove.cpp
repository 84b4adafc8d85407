#include "game/RepeatMove.h"

#include "engine/core/Math.h"
#include "engine/core/Wired.h"
#include "engine/scene/World.h"
#include "game/Maptools.h"
#include "game/Obstacle.h"

void RepeatMove::OnFirstFrame() { fspeed = 10; }

void RepeatMove::OnStep() {
  // The saws stand still (and their clocks stop) while the editor's camera is in use.
  Maptools* tools = Maptools::Of(GetWorld());
  eng::Object* camera = tools ? tools->playCamera.Get() : nullptr;
  if (!camera || !camera->ActiveInHierarchy()) return;
  fTime += GetWorld().DeltaTime();
  eng::Object& self = GetObject();
  eng::Vec3 p = self.LocalPosition();
  // A path of no width would divide by zero: such a saw stays at its start.
  p.x = firstX + (fdist > 0 ? eng::PingPong(fspeed * fTime, fdist) : 0.0f);
  self.SetLocalPosition(p);
}

void RepeatMove::SetSawReverse() {
  fTime = bReverse ? fdist * 0.5f : 0.0f;
  ShiftAlongPath(bReverse ? fdist : -fdist);
}

void RepeatMove::ShiftAlongPath(float shift) {
  eng::Object& self = GetObject();
  eng::Vec3 p = self.Position();
  p.x += shift;
  self.SetPosition(p);
  Obstacle& obstacle = eng::Wired(GetComponent<Obstacle>(), "the saw's Obstacle");
  eng::Object& guide = eng::Wired(obstacle.guideBox.Get(), "the saw's guideBox");
  eng::Vec3 g = guide.LocalPosition();
  g.x -= shift;
  guide.SetLocalPosition(g);
}
