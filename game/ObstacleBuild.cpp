#include "game/ObstacleBuild.h"

#include "engine/core/Log.h"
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
  for (auto& branch : obstacle.branches) {
    if (eng::Object* b = branch.Get()) b->SetActive(false);
  }
  if (obstacle.branches.empty()) return;
  const int h = instance.GetWorld().Rng().Range(0, static_cast<int>(obstacle.branches.size()));
  if (eng::Object* b = obstacle.branches[static_cast<std::size_t>(h)].Get()) b->SetActive(true);
  const DataMgr* data = DataMgr::Of(instance.GetWorld());
  const float rotate = data ? data->fBranchRotate : 5.0f;
  instance.SetLocalEulerAngles({0, h == 0 ? rotate : -rotate, 0});
}

void ConfigureSaw(eng::Object& instance, Obstacle& obstacle, const Item& record) {
  RepeatMove* move = instance.GetComponent<RepeatMove>();
  if (!move) return;
  SetSawWidth(obstacle, static_cast<float>(record.fSawWidth));
  move->firstX = static_cast<float>(record.posX);
  if (record.iReverse == 1) {
    move->bReverse = true;
    move->SetSawReverse();
  }
}

void SetSawWidth(Obstacle& obstacle, float width) {
  if (eng::Object* guide = obstacle.guideBox.Get()) {
    const eng::Vec3 scale = guide->LocalScale();
    guide->SetLocalScale({width, scale.y, scale.z});
    guide->SetLocalPosition({width * 0.5f, 0, 0});
  }
  if (auto* move = obstacle.GetComponent<RepeatMove>()) move->fdist = width;
}

void TakeStars(Obstacle& obstacle, const std::vector<eng::Ref<eng::Object>>& pool, int count) {
  obstacle.dummyStars.clear();
  int taken = 0;
  for (const auto& ref : pool) {
    eng::Object* star = ref.Get();
    if (!star || star->ActiveSelf()) continue;
    star->SetActive(true);
    obstacle.dummyStars.push_back(ref);
    if (++taken == count) break;  // a count of 0 or less never stops the walk
  }
}

void SetBoxSize(eng::Object& instance, eng::Vec3 size) {
  if (auto* box = instance.GetComponent<eng::BoxCollider>()) box->SetSize(size);
}

void SetBoxTrigger(eng::Object& instance, bool trigger) {
  if (auto* box = instance.GetComponent<eng::BoxCollider>()) box->SetTrigger(trigger);
}

}  // namespace obstacle_build
