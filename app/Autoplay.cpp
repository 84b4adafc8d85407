#include "app/Autoplay.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/DataMgr.h"
#include "game/GameManager.h"
#include "game/Obstacle.h"
#include "game/PlayerFSM.h"
#include "game/RepeatMove.h"

namespace {

constexpr float kLaneHalfWidth = 9.0f;   // candidates stay inside the steering limit
constexpr float kLaneStep = 0.5f;
constexpr float kLookAhead = 60.0f;      // world units below the character that matter
constexpr float kMaxStep = 0.5f;         // most units a frame the bot steers
constexpr eng::Vec2 kPressPoint{375, 500};
constexpr int kFramesBeforeTap = 30;     // a person looks before tapping
constexpr int kFramesOnResult = 45;

bool Active(const eng::Ref<eng::Object>& o) { return o && o->ActiveInHierarchy(); }

}  // namespace

std::string AutoplayResult::Line() const {
  return fmt::format("stage {} {} {} reason={} stars={} axe={} taps={} game_seconds={:.2f}", iShownStage,
                     iEffectiveStage, bWon ? "WIN" : "FAIL", reason, iStars, iAxe, iTaps, fGameSeconds);
}

double Autoplay::StageSeconds(const eng::World& world) const {
  return phase_ == Phase::WaitTap ? 0.0 : world.Time() - fStageStart;
}

void Autoplay::Release(eng::Input& input) {
  if (!bHeld) return;
  input.QueuePointerRelease(input.PointerPosition());
  bHeld = false;
}

void Autoplay::Feed(eng::World& world, eng::Input& input) {
  DataMgr* data = DataMgr::Ins();
  GameManager* gm = GameManager::Ins();
  if (!data || !gm) return;
  if (iWait > 0) {
    --iWait;
    return;
  }
  const bool resultShown = Active(gm->panelResult) && (Active(gm->panelCompleted) || Active(gm->panelFailure));
  // A result screen ends the stage, during the fall (a saw, the hands) or the chop.
  if (resultShown && (phase_ == Phase::Falling || phase_ == Phase::Chop)) {
    Release(input);
    FinishStage(world, Active(gm->panelCompleted));
    return;
  }
  switch (phase_) {
    case Phase::WaitTap:
      if (!Active(gm->panelTuto)) return;
      input.QueueUiAction("BtnTapToStart");
      eng::Log::Info(fmt::format("autoplay: tap to start stage {}", gm->iCurStage + 1));
      phase_ = Phase::Falling;
      fStageStart = world.Time();
      iTaps = 0;
      bHandWarned = false;
      ltHandSeen.clear();
      current_ = {};
      current_.iShownStage = gm->iCurStage + 1;
      current_.iEffectiveStage = gm->EffectiveStage();
      return;
    case Phase::Falling:
      if (data->iGameState == GAMESTATE::LANDING) {
        Release(input);
        eng::Log::Info(fmt::format("autoplay: landed after {:.1f} s", world.Time() - fStageStart));
        phase_ = Phase::Chop;
        iTapFrame = 0;
        return;
      }
      if (data->iGameState == GAMESTATE::PLAY) Steer(world, input);
      return;
    case Phase::Chop:
      if (data->iGameState == GAMESTATE::LANDING && !gm->bCountDownEnd) Chop(input);
      return;
    case Phase::Result:
      input.QueueUiAction(current_.bWon ? "BtnShowOffResult" : "BtnRetry");
      phase_ = Phase::WaitTap;
      iWait = kFramesBeforeTap;
      return;
  }
}

void Autoplay::FinishStage(eng::World& world, bool won) {
  GameManager* gm = GameManager::Ins();
  current_.bWon = won;
  current_.iStars = gm->iGetStarCount;
  current_.iAxe = gm->iAxeIndex;
  current_.iTaps = iTaps;
  current_.fGameSeconds = world.Time() - fStageStart;
  if (const eng::Object* player = gm->player.Get()) current_.fHeight = std::max(0.0f, player->Position().y);
  if (won) {
    current_.reason = "none";
  } else if (gm->bCountDownEnd) {
    current_.reason = "time";
  } else {
    // A saw hit crashes the character; the hands fail the stage without a crash.
    eng::Object* player = gm->player.Get();
    const PlayerFSM* fsm = player ? player->GetComponent<PlayerFSM>() : nullptr;
    const bool crashed = fsm && (fsm->state == CHARCTERSTATE::CRASH || fsm->state == CHARCTERSTATE::FLYING);
    current_.reason = crashed ? "saw" : "hand";
  }
  ++iStagesDone;
  if (onStageEnd) onStageEnd(current_);
  phase_ = Phase::Result;
  iWait = kFramesOnResult;
}

void Autoplay::Chop(eng::Input& input) {
  const int interval = 60 / kTapsPerSecond;
  if (bHeld) {
    input.QueuePointerRelease(kPressPoint);  // the release is what counts as a tap
    bHeld = false;
    ++iTaps;
  } else if (++iTapFrame >= interval - 1) {
    input.QueuePointerPress(kPressPoint);
    bHeld = true;
    iTapFrame = 0;
  }
}

void Autoplay::Steer(eng::World& world, eng::Input& input) {
  GameManager* gm = GameManager::Ins();
  eng::Object* player = gm->player.Get();
  if (!player) return;
  const eng::Vec3 p = player->Position();
  const auto* body = player->GetComponent<eng::Rigidbody>();
  const float fallSpeed = body ? std::max(8.0f, -body->Velocity().y) : 20.0f;

  // A hand trap set off since the last frame: the slap comes on the side the character was on.
  DataMgr* data = DataMgr::Ins();
  const int stage = gm->EffectiveStage();
  if (stage >= 0 && stage < static_cast<int>(data->stageObstacles.size())) {
    const auto& instances = data->stageObstacles[static_cast<std::size_t>(stage)];
    ltHandSeen.resize(instances.size(), false);
    for (std::size_t k = 0; k < instances.size(); ++k) {
      eng::Object* o = instances[k].Get();
      const Obstacle* obstacle = o ? o->GetComponent<Obstacle>() : nullptr;
      if (!obstacle || obstacle->iType != OBSTACLETYPE::HAND || !obstacle->bHandReady || ltHandSeen[k]) continue;
      ltHandSeen[k] = true;
      bHandWarned = true;
      iHandSide = gm->iMonsterHandLR;
      // The hands swing 1.5 s after the warning, on the side the character was on then.
      fHandFrom = world.Time() + 1.0;
      fHandUntil = world.Time() + 2.0;
    }
  }
  if (bHandWarned && world.Time() > fHandUntil) bHandWarned = false;

  const float target = PickLane(world, p.x, p.y, fallSpeed);
  const float move = std::clamp((target - p.x) * 0.3f, -kMaxStep, kMaxStep);
  if (!bHeld) {
    input.QueuePointerPress(kPressPoint);
    vPress = kPressPoint;
    bHeld = true;
    return;
  }
  const float sensitivity = gm->fSensity != 0 ? gm->fSensity : 1.0f;
  const float px = std::clamp(vPress.x + move / sensitivity, 0.0f, 750.0f);
  input.QueuePointerMove({px, vPress.y});
}

float Autoplay::PickLane(eng::World& world, float x, float y, float fallSpeed) {
  GameManager* gm = GameManager::Ins();
  DataMgr* data = DataMgr::Ins();
  constexpr int count = static_cast<int>(2 * kLaneHalfWidth / kLaneStep) + 1;
  std::array<float, count> cost{};
  auto lane = [](int i) { return -kLaneHalfWidth + kLaneStep * static_cast<float>(i); };
  for (int i = 0; i < count; ++i) cost[static_cast<std::size_t>(i)] = 0.02f * std::fabs(lane(i) - x);

  float halfWidth = 1.0f;
  if (eng::Object* player = gm->player.Get()) {
    if (const auto* c = player->GetComponent<eng::Collider>()) {
      const auto [lo, hi] = c->Bounds();
      halfWidth = std::max(0.5f, (hi.x - lo.x) * 0.5f);
    }
  }
  const float margin = halfWidth + 0.6f;
  std::array<float, count> lanes{};
  for (int i = 0; i < count; ++i) lanes[static_cast<std::size_t>(i)] = lane(i);
  auto penalise = [&](float lo, float hi, float amount) {
    // The lanes from lo to hi, both included, are a run of the ascending lane list (none when
    // either bound is not a number).
    const auto from = std::partition_point(lanes.begin(), lanes.end(), [lo](float c) { return !(c >= lo); });
    const auto to = std::partition_point(from, lanes.end(), [hi](float c) { return c <= hi; });
    for (auto it = from; it < to; ++it) cost[static_cast<std::size_t>(it - lanes.begin())] += amount;
  };

  auto consider = [&](eng::Object* o) {
    if (!o || !o->ActiveInHierarchy()) return;
    // The height first: most obstacles are out of sight, and their kind is not needed then.
    const auto* collider = o->GetComponent<eng::Collider>();
    if (!collider) return;
    const auto [lo, hi] = collider->Bounds();
    const float dy = y - (lo.y + hi.y) * 0.5f;  // positive: below the character
    if (dy < -4 || dy > kLookAhead) return;
    const Obstacle* obstacle = o->GetComponent<Obstacle>();
    if (!obstacle) return;
    const float ahead = std::max(dy, 0.0f);
    const float weight = 1.0f / (1.0f + ahead / 15.0f);
    const float t = ahead / fallSpeed;
    switch (obstacle->iType) {
      case OBSTACLETYPE::SAW: {
        if (gm->bPowerMax || !obstacle->bColl) return;
        const auto* move = o->GetComponent<RepeatMove>();
        const float half = (hi.x - lo.x) * 0.5f;
        // The blade's box may sit off the saw's origin.
        const float offset = (lo.x + hi.x) * 0.5f - o->Position().x;
        float minX = lo.x, maxX = hi.x;
        if (move && move->fdist > 0) {
          // Where the blade will be while the character passes its height.
          for (float dt = -0.35f; dt <= 0.35f; dt += 0.05f) {
            const float at = offset + move->firstX +
                             eng::PingPong(move->fspeed * (move->fTime + std::max(0.0f, t + dt)), move->fdist);
            minX = std::min(minX, at - half);
            maxX = std::max(maxX, at + half);
          }
        }
        penalise(minX - margin, maxX + margin, 100 * weight);
        return;
      }
      case OBSTACLETYPE::WOOD:
        if (gm->bPowerMax || !obstacle->bColl) return;
        penalise(lo.x - margin, hi.x + margin, 60 * weight);
        return;
      case OBSTACLETYPE::STAR:
      case OBSTACLETYPE::SPEICALSTAR: {
        const float cx = (lo.x + hi.x) * 0.5f;
        penalise(cx - 1.2f, cx + 1.2f, (obstacle->iType == OBSTACLETYPE::STAR ? -6.0f : -10.0f) * weight);
        return;
      }
      default:
        return;  // a hand trap is a trigger across the lane: its warning is what matters
    }
  };

  const int stage = gm->EffectiveStage();
  if (stage >= 0 && stage < static_cast<int>(data->stageObstacles.size())) {
    for (auto& ref : data->stageObstacles[static_cast<std::size_t>(stage)]) consider(ref.Get());
  }
  for (auto& star : gm->stars) consider(star.Get());
  if (bHandWarned) {
    // Be off the warned side when the hands come down; lean away from it until then.
    const float amount = world.Time() >= fHandFrom ? 300.0f : 30.0f;
    if (iHandSide == 1) {
      penalise(-2.0f, kLaneHalfWidth, amount);
    } else {
      penalise(-kLaneHalfWidth, 2.0f, amount);
    }
  }
  int best = 0;
  for (int i = 1; i < count; ++i) {
    if (cost[static_cast<std::size_t>(i)] < cost[static_cast<std::size_t>(best)]) best = i;
  }
  return lane(best);
}
