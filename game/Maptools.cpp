/*
 * Builds the obstacles of stage 0 on the first frame, shows those of the current stage, fits the
 * wall to its height and then starts the routine that blinks the stars. The records in DataMgr's
 * ltStage and the instances in its stageObstacles are matched by position, so both lists must keep
 * the same order. The stage number comes from GameManager and is read again whenever it is needed.
 */
#include "game/Maptools.h"

#include <algorithm>

#include "engine/scene/World.h"
#include "game/DataMgr.h"
#include "game/GameManager.h"
#include "game/Obstacle.h"
#include "game/ObstacleBuild.h"

eng::Ref<Maptools> Maptools::_ins;

Maptools* Maptools::Ins() { return _ins.Get(); }

void Maptools::OnCreate() { _ins = this; }

void Maptools::OnDestroy() {
  // Cleared only while it still names this holder, so a holder created later keeps the slot when
  // an earlier one is destroyed.
  if (_ins.Get() == this) _ins.Reset();
}

int Maptools::CurrentStage() const {
  const GameManager* gm = GameManager::Ins();
  return gm ? gm->iCurStage : 0;
}

void Maptools::OnFirstFrame() {
  const int layer = eng::World::NameToLayer("MOVELAYER");
  // The mask has the layer's bit set: layer 9 gives 1 << 9 = 512. An unknown layer name gives an
  // empty mask.
  moveLayer = layer >= 0 ? (1 << layer) : 0;
  DataMgr* data = DataMgr::Ins();
  if (!data || data->ltStage.empty()) return;
  if (data->stageObstacles.size() < data->ltStage.size()) data->stageObstacles.resize(data->ltStage.size());

  // Stage 0 as the editor builds it.
  eng::World& world = GetWorld();
  auto& built = data->stageObstacles[0];
  for (const Item& r : data->ltStage[0]) {
    eng::Object* instance = obstacle_build::Make(world, r);
    // Stored even when null, so that a failed build does not shift the later instances away from
    // their records.
    built.emplace_back(instance);
    Obstacle* obstacle = instance ? instance->GetComponent<Obstacle>() : nullptr;
    if (!obstacle) continue;
    // Unlike the stage set-up, the editor's build leaves bColl and the trigger flags alone.
    if (r.iObstacleType == OBSTACLETYPE::WOOD) {
      obstacle_build::ConfigureBranch(*instance, *obstacle);
    } else if (obstacle->iType == OBSTACLETYPE::SAW) {
      obstacle_build::ConfigureSaw(*instance, *obstacle, r);
    } else if (obstacle->iType == OBSTACLETYPE::HAND) {
      obstacle_build::SetBoxSize(*instance, {1, 1, 10});
    }
  }
  // Everything built is hidden first; on any stage but 0 these instances stay hidden, since the
  // pass below touches only the current stage's list.
  for (auto& ref : built) {
    if (eng::Object* o = ref.Get()) o->SetActive(false);
  }
  // The activation pass: the current stage's instances are shown, its stars take their columns.
  const int stage = CurrentStage();
  if (stage >= 0 && stage < static_cast<int>(data->ltStage.size())) {
    const auto& records = data->ltStage[static_cast<std::size_t>(stage)];
    auto& instances = data->stageObstacles[static_cast<std::size_t>(stage)];
    // Bounded by both lists, as a stage whose instances have not been built has records but an
    // empty instance list.
    for (std::size_t j = 0; j < records.size() && j < instances.size(); ++j) {
      eng::Object* instance = instances[j].Get();
      Obstacle* obstacle = instance ? instance->GetComponent<Obstacle>() : nullptr;
      if (!obstacle) continue;
      instance->SetActive(true);
      obstacle->iIndex = static_cast<int>(j);
      if (records[j].iObstacleType == OBSTACLETYPE::STAR) {
        obstacle_build::TakeStars(*obstacle, dummyStars, records[j].iObstacleCount);
      }
    }
  }
  // The wall at the stage's height, the giant's house on top.
  eng::Object* wall = objWall.Get();
  if (wall && !data->ltStage2.empty()) {
    // The stage is held within the wall records: with three of them, stage 7 takes index 2 and a
    // negative stage takes index 0.
    const std::size_t s = static_cast<std::size_t>(std::clamp<int>(stage, 0, static_cast<int>(data->ltStage2.size()) - 1));
    const float height = static_cast<float>(data->ltStage2[s].ltWallHeight);
    wall->SetLocalScale({wall->LocalScale().x, height, fWallZ});
    if (eng::Object* house = objMonsterHouse.Get()) {
      eng::Vec3 p = house->Position();
      house->SetPosition({p.x, height, p.z});
    }
  } else if (wall) {
    // An empty wall-height file gains its first record.
    data->ltStage2.emplace_back(0, static_cast<double>(wall->LocalScale().y));
  }
  StartRoutine(coShowStars());
}

eng::Routine Maptools::coShowStars() {
  auto setStars = [this](bool active) {
    DataMgr* data = DataMgr::Ins();
    const int stage = CurrentStage();  // read anew each time
    // The stage may have changed during the wait, so the index is checked on each call. Stars
    // hidden for the earlier stage are then not shown again by this routine.
    if (!data || stage < 0 || stage >= static_cast<int>(data->stageObstacles.size())) return;
    for (auto& ref : data->stageObstacles[static_cast<std::size_t>(stage)]) {
      eng::Object* o = ref.Get();
      Obstacle* obstacle = o ? o->GetComponent<Obstacle>() : nullptr;
      if (!obstacle || obstacle->iType != OBSTACLETYPE::STAR) continue;
      o->SetActive(active);
      for (auto& star : obstacle->dummyStars) {
        if (eng::Object* s = star.Get()) s->SetActive(active);
      }
    }
  };
  setStars(false);
  bStarsWaiting = true;
  co_await eng::Seconds(1);
  bStarsWaiting = false;
  setStars(true);
}
