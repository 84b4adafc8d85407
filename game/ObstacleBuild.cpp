/*
 * Turns a stage record into a live obstacle: a template picked by type is instantiated, then a
 * step for its kind fills in the rest. The saw step hands its settings to RepeatMove, which moves
 * the saw from them on later frames. A type without a template gives a logged error and null,
 * while parts that have to be there go through eng::Wired.
 */
#include "game/ObstacleBuild.h"

#include "engine/core/Log.h"
#include "engine/core/Wired.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/World.h"
#include "game/DataMgr.h"
#include "game/Maptools.h"
#include "game/Obstacle.h"
#include "game/RepeatMove.h"

namespace obstacle_build {

eng::Object* Make(eng::World& world, const Item& record) {
  Maptools* tools = Maptools::Of(world);
  if (!tools || record.iObstacleType < 0 || record.iObstacleType >= static_cast<int>(tools->obstacles.size())) {
    eng::Log::Error("no obstacle template for type " + std::to_string(record.iObstacleType));
    return nullptr;
  }
  const eng::Vec3 at{static_cast<float>(record.posX), static_cast<float>(record.posY), -1.0f};
  return world.Instantiate(tools->obstacles[static_cast<std::size_t>(record.iObstacleType)], at,
                           eng::Quat::Identity());
}

void ConfigureBranch(eng::Object& instance, Obstacle& obstacle) {
  // Switching all models off first leaves exactly one showing, whichever were active in the
  // template.
  for (auto& branch : obstacle.branches) {
    eng::Wired(branch.Get(), "a branch of the branch obstacle").SetActive(false);
  }
  if (obstacle.branches.empty()) return;
  const int h = instance.GetWorld().Rng().Range(0, static_cast<int>(obstacle.branches.size()));
  eng::Wired(obstacle.branches[static_cast<std::size_t>(h)].Get(), "a branch of the branch obstacle").SetActive(true);
  const DataMgr* data = DataMgr::Of(instance.GetWorld());
  const float rotate = data ? data->fBranchRotate : 5.0f;
  instance.SetLocalEulerAngles({0, h == 0 ? rotate : -rotate, 0});
}

void ConfigureSaw(eng::Object& instance, Obstacle& obstacle, const Item& record) {
  RepeatMove& move = eng::Wired(instance.GetComponent<RepeatMove>(), "the saw's RepeatMove");
  // The width has to be set before SetSawReverse, which reads fdist. With width 8 the guide sits
  // at x 4; reversing moves the saw by +8, the guide to -4 and the clock to 4 s, where 10 * 4
  // folded over 8 is the far end.
  SetSawWidth(obstacle, static_cast<float>(record.fSawWidth));
  move.firstX = static_cast<float>(record.posX);
  if (record.iReverse == 1) {
    move.bReverse = true;
    move.SetSawReverse();
  }
}

void SetSawWidth(Obstacle& obstacle, float width) {
  eng::Object& guide = eng::Wired(obstacle.guideBox.Get(), "the saw's guideBox");
  const eng::Vec3 scale = guide.LocalScale();
  guide.SetLocalScale({width, scale.y, scale.z});
  guide.SetLocalPosition({width * 0.5f, 0, 0});
  eng::Wired(obstacle.GetComponent<RepeatMove>(), "the saw's RepeatMove").fdist = width;
}

void TakeStars(Obstacle& obstacle, const std::vector<eng::Ref<eng::Object>>& pool, int count) {
  obstacle.dummyStars.clear();
  int taken = 0;
  for (const auto& ref : pool) {
    eng::Object* star = ref.Get();
    // Being active marks a star as taken, so a later call on the same pool skips it. A short pool
    // yields fewer than count.
    if (!star || star->ActiveSelf()) continue;
    star->SetActive(true);
    obstacle.dummyStars.push_back(ref);
    if (++taken == count) break;  // a count of 0 or less never stops the walk
  }
}

void SetBoxSize(eng::Object& instance, eng::Vec3 size) {
  eng::Wired(instance.GetComponent<eng::BoxCollider>(), "the resized object's BoxCollider").SetSize(size);
}

void SetBoxTrigger(eng::Object& instance, bool trigger) {
  eng::Wired(instance.GetComponent<eng::BoxCollider>(), "the obstacle's BoxCollider").SetTrigger(trigger);
}

}  // namespace obstacle_build
