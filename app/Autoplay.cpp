#include "app/Autoplay.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <optional>
#include <utility>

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
constexpr float kMaxStep = 0.5f;         // most units the bot steers in 1/60 s
constexpr float kSteerGain = 0.3f;       // share of the way to the lane the bot steers in 1/60 s
constexpr float kSawWindow = 0.35f;      // seconds either side of passing a sliding saw that count
constexpr float kCommitment = 1.0f;      // a skill level's cost a unit away from its last aim
constexpr eng::Vec2 kPressPoint{375, 500};
constexpr double kSecondsBeforeTap = 0.5;   // a person looks before tapping
constexpr double kSecondsOnResult = 0.75;
constexpr double kFirstTapSeconds = 6.0 / 60.0;  // from the landing to the first chop press
// Game times are sums of frame times: a time due within this much counts as reached, so that a
// wait of 30 frames of 1/60 s is the same 30 frames whatever the rounding of those sums.
constexpr double kTimeTolerance = 1e-4;

bool Active(const eng::Ref<eng::Object>& o) { return o && o->ActiveInHierarchy(); }

/// A standard normal number (Box-Muller) from `random`.
float Gaussian(eng::Random& random) {
  const float u = std::max(random.Value(), 1e-6f);
  const float v = random.Value();
  return std::sqrt(-2.0f * std::log(u)) * std::cos(6.2831853f * v);
}

constexpr int kLaneCount = static_cast<int>(2 * kLaneHalfWidth / kLaneStep) + 1;

/// What steering to each candidate lane costs: the distance from the character, plus a cost
/// for each hazard and a (negative) one for each star in the way. The lowest cost wins.
class LaneCosts {
 public:
  /// The lanes with the cost of steering there from `x` alone.
  explicit LaneCosts(float x) {
    for (int i = 0; i < kLaneCount; ++i) {
      lanes_[static_cast<std::size_t>(i)] = Lane(i);
      cost_[static_cast<std::size_t>(i)] = 0.02f * std::fabs(Lane(i) - x);
    }
  }
  /// Adds `amount` to the lanes from `lo` to `hi`, both included (none when either bound is not
  /// a number).
  void Penalise(float lo, float hi, float amount) {
    const auto [from, to] = Range(lo, hi);
    for (std::size_t i = from; i < to; ++i) cost_[i] += amount;
  }
  /// Adds `perUnit` for each unit a lane lies from `from`.
  void AddDistance(float from, float perUnit) {
    for (int i = 0; i < kLaneCount; ++i) cost_[static_cast<std::size_t>(i)] += perUnit * std::fabs(Lane(i) - from);
  }
  /// Penalise for a hazard: its cost also counts for steering across it (see AddCrossings).
  void PenaliseHazard(float lo, float hi, float amount) {
    const auto [from, to] = Range(lo, hi);
    for (std::size_t i = from; i < to; ++i) {
      cost_[i] += amount;
      hazard_[i] += amount;
    }
  }
  /// Adds to each lane the worst hazard between it and the character's lane at `x`, above the
  /// hazard the character is in already: a lane reached only through a saw's sweep costs what
  /// the sweep does, while leaving a sweep the character is in costs nothing more.
  void AddCrossings(float x) {
    const int at = std::clamp(static_cast<int>(std::lround((x + kLaneHalfWidth) / kLaneStep)), 0, kLaneCount - 1);
    const float here = hazard_[static_cast<std::size_t>(at)];
    float worst = here;
    for (int i = at + 1; i < kLaneCount; ++i) {
      cost_[static_cast<std::size_t>(i)] += worst - here;
      worst = std::max(worst, hazard_[static_cast<std::size_t>(i)]);
    }
    worst = here;
    for (int i = at - 1; i >= 0; --i) {
      cost_[static_cast<std::size_t>(i)] += worst - here;
      worst = std::max(worst, hazard_[static_cast<std::size_t>(i)]);
    }
  }
  /// The cheapest lane (the leftmost of equal ones).
  float Cheapest() const {
    int best = 0;
    for (int i = 1; i < kLaneCount; ++i) {
      if (cost_[static_cast<std::size_t>(i)] < cost_[static_cast<std::size_t>(best)]) best = i;
    }
    return Lane(best);
  }

 private:
  static float Lane(int i) { return -kLaneHalfWidth + kLaneStep * static_cast<float>(i); }
  /// The indices [first, last) of the lanes from `lo` to `hi`: a run of the ascending lane list.
  std::pair<std::size_t, std::size_t> Range(float lo, float hi) const {
    const auto from = std::partition_point(lanes_.begin(), lanes_.end(), [lo](float c) { return !(c >= lo); });
    const auto to = std::partition_point(from, lanes_.end(), [hi](float c) { return c <= hi; });
    return {static_cast<std::size_t>(from - lanes_.begin()), static_cast<std::size_t>(to - lanes_.begin())};
  }

  std::array<float, kLaneCount> lanes_{};
  std::array<float, kLaneCount> cost_{};
  std::array<float, kLaneCount> hazard_{};  // the saws' and branches' part of cost_
};

/// Where the character is and what it can take, as every hazard's cost sees it.
struct LaneView {
  float y = 0;          // the character's height
  float fallSpeed = 0;  // units a second downwards
  float margin = 0;     // the character's half width and some room, either side of a box
  bool bPowerMax = false;  // a full gauge smashes through branches and saws
  float lead = 0;       // seconds from now to the moment the view is of (a skill level's reaction)
};

/// An obstacle close enough in height to matter.
struct Sighting {
  eng::Object* o = nullptr;
  const Obstacle* obstacle = nullptr;
  eng::Vec3 lo{}, hi{};  // its collider's box
  float weight = 0;      // nearer counts more
  float t = 0;           // game seconds until the character is at its height
};

/// `o` seen from `view`: none when it is inactive, has no collider or obstacle, or lies more than
/// `lookAhead` below the character or more than 4 above.
std::optional<Sighting> Sight(eng::Object* o, const LaneView& view, float lookAhead) {
  if (!o || !o->ActiveInHierarchy()) return std::nullopt;
  // The height first: most obstacles are out of sight, and their kind is not needed then.
  const auto* collider = o->GetComponent<eng::Collider>();
  if (!collider) return std::nullopt;
  const auto [lo, hi] = collider->Bounds();
  const float dy = view.y - (lo.y + hi.y) * 0.5f;  // positive: below the character
  if (dy < -4 || dy > lookAhead) return std::nullopt;
  const Obstacle* obstacle = o->GetComponent<Obstacle>();
  if (!obstacle) return std::nullopt;
  const float ahead = std::max(dy, 0.0f);
  Sighting s{o, obstacle, lo, hi, 1.0f / (1.0f + ahead / 15.0f), ahead / view.fallSpeed};
  if (view.lead > 0) s.t += view.lead;  // a saw moves on while the reaction lasts
  return s;
}

/// A saw: the lanes its blade covers while the character passes its height, with a sliding saw's
/// whole sweep over that time.
void AddSawCost(LaneCosts& costs, const Sighting& s, const LaneView& view) {
  if (view.bPowerMax || !s.obstacle->bColl) return;
  const auto* move = s.o->GetComponent<RepeatMove>();
  const float half = (s.hi.x - s.lo.x) * 0.5f;
  // The blade's box may sit off the saw's origin.
  const float offset = (s.lo.x + s.hi.x) * 0.5f - s.o->Position().x;
  float minX = s.lo.x, maxX = s.hi.x;
  if (move && move->fdist > 0) {
    for (float dt = -kSawWindow; dt <= kSawWindow; dt += 0.05f) {
      const float at = offset + move->firstX +
                       eng::PingPong(move->fspeed * (move->fTime + std::max(0.0f, s.t + dt)), move->fdist);
      minX = std::min(minX, at - half);
      maxX = std::max(maxX, at + half);
    }
  }
  costs.PenaliseHazard(minX - view.margin, maxX + view.margin, 100 * s.weight);
}

/// A branch: the lanes of its box.
void AddBranchCost(LaneCosts& costs, const Sighting& s, const LaneView& view) {
  if (view.bPowerMax || !s.obstacle->bColl) return;
  costs.PenaliseHazard(s.lo.x - view.margin, s.hi.x + view.margin, 60 * s.weight);
}

/// A star or special star: a reward in the lanes that pick it up.
void AddStarCost(LaneCosts& costs, const Sighting& s) {
  const float cx = (s.lo.x + s.hi.x) * 0.5f;
  costs.Penalise(cx - 1.2f, cx + 1.2f, (s.obstacle->iType == OBSTACLETYPE::STAR ? -6.0f : -10.0f) * s.weight);
}

/// The cost of `o` by its kind. A hand trap costs nothing here: it is a trigger across the lane,
/// and its warning is what matters (see the hand's own cost).
void AddObstacleCost(LaneCosts& costs, eng::Object* o, const LaneView& view, float lookAhead) {
  const std::optional<Sighting> s = Sight(o, view, lookAhead);
  if (!s) return;
  switch (s->obstacle->iType) {
    case OBSTACLETYPE::SAW:
      AddSawCost(costs, *s, view);
      return;
    case OBSTACLETYPE::WOOD:
      AddBranchCost(costs, *s, view);
      return;
    case OBSTACLETYPE::STAR:
    case OBSTACLETYPE::SPEICALSTAR:
      AddStarCost(costs, *s);
      return;
    default:
      return;
  }
}

/// The warned hand attack, on side `side` (0 left, 1 right) from `from` on: be off that side when
/// the hands come down, and lean away from it until then.
void AddHandCost(LaneCosts& costs, int side, double from, double now) {
  const float amount = now >= from ? 300.0f : 30.0f;
  if (side == 1) {
    costs.Penalise(-2.0f, kLaneHalfWidth, amount);
  } else {
    costs.Penalise(-kLaneHalfWidth, 2.0f, amount);
  }
}

/// The character's half width plus the room the bot keeps beside a hazard's box.
float SteeringMargin(const GameManager& gm) {
  float halfWidth = 1.0f;
  if (eng::Object* player = gm.player.Get()) {
    if (const auto* c = player->GetComponent<eng::Collider>()) {
      const auto [lo, hi] = c->Bounds();
      halfWidth = std::max(0.5f, (hi.x - lo.x) * 0.5f);
    }
  }
  return halfWidth + 0.6f;
}

}  // namespace

AutoplaySkill AutoplaySkill::Level(int level) {
  // From a beginner to an expert: reaction times of people tapping at a phone (0.4 s for a
  // beginner, 0.12 s for an expert), a fresh look every quarter to twentieth of a second, a miss
  // of about a unit (half the character's width) down to a tenth of one, sight of two thirds of a
  // second of the fall up to two seconds, and 5.5 to 8.6 chop taps a second.
  struct Row {
    double reaction, look;
    float noise, lookAhead;
    double tapsPerSecond;
  };
  static constexpr std::array<Row, kLevels> kRows{{
      {0.40, 0.25, 1.2f, 20.0f, 5.5},
      {0.35, 0.18, 0.8f, 28.0f, 6.2},
      {0.28, 0.12, 0.5f, 36.0f, 7.0},
      {0.20, 0.08, 0.25f, 48.0f, 7.8},
      {0.12, 0.05, 0.1f, 60.0f, 60.0 / 7.0},
  }};
  const Row& r = kRows[static_cast<std::size_t>(std::clamp(level, 1, kLevels) - 1)];
  AutoplaySkill skill;
  skill.fReactionSeconds = r.reaction;
  skill.fLookSeconds = r.look;
  skill.fAimNoise = r.noise;
  skill.fLookAhead = r.lookAhead;
  skill.fTapSeconds = 1.0 / r.tapsPerSecond;
  return skill;
}

Autoplay::Autoplay(const AutoplaySkill& skill, std::uint32_t seed) : skill_(skill), random_(seed) {}

std::string AutoplayResult::Line() const {
  // The bot's stage lines are compared word for word: the web build's check (tools/web/test.sh),
  // the README's example and the tests match them. Change them only on purpose.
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
  DataMgr* data = DataMgr::Of(world);
  GameManager* gm = GameManager::Of(world);
  if (!data || !gm) return;
  // The bot lets a wait's last frame pass too: it decides at the first frame after the wait.
  if (world.Time() <= fWaitUntil + kTimeTolerance) return;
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
      eng::Log::Info(fmt::format("autoplay: tap to start stage {}", gm->iCurStage + 1));  // tests match this line
      phase_ = Phase::Falling;
      fStageStart = world.Time();
      iTaps = 0;
      bHandWarned = false;
      ltHandSeen.clear();
      ltAims.clear();
      fLookAt = 0;
      current_ = {};
      current_.iShownStage = gm->iCurStage + 1;
      current_.iEffectiveStage = gm->EffectiveStage();
      return;
    case Phase::Falling:
      if (data->iGameState == GAMESTATE::LANDING) {
        Release(input);
        // Formatted on the stack: the landing comes in steady play, where a frame allocates nothing.
        fmt::memory_buffer line;
        fmt::format_to(std::back_inserter(line), "autoplay: landed after {:.1f} s", world.Time() - fStageStart);
        eng::Log::Info({line.data(), line.size()});
        phase_ = Phase::Chop;
        fTapAt = world.Time() + kFirstTapSeconds;
        ltAims.clear();
        return;
      }
      if (data->iGameState == GAMESTATE::PLAY) Steer(world, input);
      return;
    case Phase::Chop:
      if (data->iGameState == GAMESTATE::LANDING && !gm->bCountDownEnd) Chop(world, input);
      return;
    case Phase::Result:
      input.QueueUiAction(current_.bWon ? "BtnShowOffResult" : "BtnRetry");
      phase_ = Phase::WaitTap;
      fWaitUntil = world.Time() + kSecondsBeforeTap;
      return;
  }
}

void Autoplay::FinishStage(eng::World& world, bool won) {
  GameManager* gm = GameManager::Of(world);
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
  fWaitUntil = world.Time() + kSecondsOnResult;
}

void Autoplay::Chop(eng::World& world, eng::Input& input) {
  // A press is held for one frame; the release is what counts as a tap.
  if (bHeld) {
    input.QueuePointerRelease(kPressPoint);
    bHeld = false;
    ++iTaps;
  } else if (world.Time() + kTimeTolerance >= fTapAt) {
    input.QueuePointerPress(kPressPoint);
    bHeld = true;
    fTapAt = world.Time() + TapSeconds();
  }
}

void Autoplay::WatchHandTraps(eng::World& world) {
  GameManager* gm = GameManager::Of(world);
  DataMgr* data = DataMgr::Of(world);
  // A hand trap set off since the last frame: the slap comes on the side the character was on.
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
}

void Autoplay::Steer(eng::World& world, eng::Input& input) {
  GameManager* gm = GameManager::Of(world);
  eng::Object* player = gm->player.Get();
  if (!player) return;
  const eng::Vec3 p = player->Position();
  const auto* body = player->GetComponent<eng::Rigidbody>();
  const float fallSpeed = body ? std::max(8.0f, -body->Velocity().y) : 20.0f;

  WatchHandTraps(world);
  if (bHandWarned && world.Time() > fHandUntil) bHandWarned = false;

  const float target =
      skill_.Exact() ? PickLane(world, p.x, p.y, fallSpeed) : ReactedLane(world, p.x, p.y, fallSpeed);
  // The game moves the character by the pointer's offset x fSensity per 1/60 s of the frame (a
  // joystick): the offset is what the bot would steer in 1/60 s, for a frame of any length. Over
  // the frame the character goes the share of the way that kSteerGain a 1/60 s would give.
  const float frames = world.DeltaTime() / GameManager::kSteerFrameTime;
  const float gain = 1.0f - std::pow(1.0f - kSteerGain, frames);  // kSteerGain itself at 60 Hz
  const float move = std::clamp((target - p.x) * gain / frames, -kMaxStep, kMaxStep);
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
  GameManager* gm = GameManager::Of(world);
  DataMgr* data = DataMgr::Of(world);
  LaneCosts costs(x);
  // A skill level steers a reaction time after it looks: it picks the lane for the moment its
  // steering follows, from where the character will be then.
  const float lead = static_cast<float>(skill_.fReactionSeconds);
  const LaneView view{y - fallSpeed * lead, fallSpeed, SteeringMargin(*gm), gm->bPowerMax, lead};
  // The costs are added in this order (the stage's obstacles, the stars, the hands): sums of
  // floats depend on it, and so does the lane picked when two come out equal.
  const int stage = gm->EffectiveStage();
  if (stage >= 0 && stage < static_cast<int>(data->stageObstacles.size())) {
    for (auto& ref : data->stageObstacles[static_cast<std::size_t>(stage)]) {
      AddObstacleCost(costs, ref.Get(), view, skill_.fLookAhead);
    }
  }
  for (auto& star : gm->stars) AddObstacleCost(costs, star.Get(), view, skill_.fLookAhead);
  // The view is of a reaction time from now: so is the hands' attack (over by then, perhaps).
  const double seen = world.Time() + skill_.fReactionSeconds;
  if (bHandWarned && seen <= fHandUntil) AddHandCost(costs, iHandSide, fHandFrom, seen);
  // A person steers round a hazard, never through it to a better lane beyond, and keeps to the
  // side they chose unless another is much better.
  if (!skill_.Exact()) {
    costs.AddCrossings(x);
    if (!ltAims.empty()) costs.AddDistance(ltAims.back().fLane, kCommitment);
  }
  return costs.Cheapest();
}

float Autoplay::ReactedLane(eng::World& world, float x, float y, float fallSpeed) {
  const double now = world.Time();
  if (now + kTimeTolerance >= fLookAt) {
    const float lane = PickLane(world, x, y, fallSpeed) + skill_.fAimNoise * Gaussian(random_);
    const double reaction = skill_.fReactionSeconds * random_.Range(0.75f, 1.25f);
    // A quicker reaction to a later look overtakes the looks still pending.
    while (!ltAims.empty() && ltAims.back().fFrom >= now + reaction) ltAims.pop_back();
    ltAims.push_back({now + reaction, std::clamp(lane, -kLaneHalfWidth, kLaneHalfWidth)});
    fLookAt = now + skill_.fLookSeconds * random_.Range(0.7f, 1.3f);
  }
  while (ltAims.size() > 1 && ltAims[1].fFrom <= now) ltAims.pop_front();
  return !ltAims.empty() && ltAims.front().fFrom <= now ? ltAims.front().fLane : x;
}

double Autoplay::TapSeconds() {
  if (skill_.Exact()) return skill_.fTapSeconds;
  return skill_.fTapSeconds * random_.Range(0.8f, 1.2f);
}
