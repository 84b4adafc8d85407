// The level editor half of Maptools: pointer picking and dragging in the editor view, the
// editor panel's commands, and the switch between the editor view and the play view.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/anim/LegacyAnimation.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "game/DataMgr.h"
#include "game/GameManager.h"
#include "game/GameUtil.h"
#include "game/Maptools.h"
#include "game/MonsterFSM.h"
#include "game/Obstacle.h"
#include "game/ObstacleBuild.h"
#include "game/Player.h"
#include "game/PlayerFSM.h"
#include "game/RepeatMove.h"
#include "game/editor/CameraHandler.h"

namespace {

using game_util::SetActive;

void Show(const eng::Ref<eng::Label>& label, const std::string& text) {
  if (eng::Label* l = label.Get()) l->text = text;
}

/// The shortest text that reads back as `value` ("300", "12.5").
std::string Number(float value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

/// The field's text, blanks trimmed; empty when there is no field.
std::string_view FieldText(const eng::Ref<eng::InputField>& field) {
  const eng::InputField* f = field.Get();
  return f ? Trimmed(f->Text()) : std::string_view{};
}

/// The text for the number reader: one leading '+' dropped. None when the text is empty or
/// another sign follows the '+' ("+-5"), which the reader would take for a negative number.
std::optional<std::string_view> NumberText(std::string_view text) {
  if (text.empty()) return std::nullopt;
  if (text.front() != '+') return text;
  text.remove_prefix(1);
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) return std::nullopt;
  return text;
}

/// A decimal number that is the whole text, finite; none otherwise.
std::optional<double> ParseDecimal(std::string_view typed) {
  const std::optional<std::string_view> text = NumberText(typed);
  if (!text) return std::nullopt;
  const char* end = text->data() + text->size();
  double value = 0;
  const auto result = std::from_chars(text->data(), end, value, std::chars_format::fixed);
  if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

/// A whole 32-bit number that is the whole text; none otherwise.
std::optional<int> ParseWhole(std::string_view typed) {
  const std::optional<std::string_view> text = NumberText(typed);
  if (!text) return std::nullopt;
  const char* end = text->data() + text->size();
  int value = 0;
  const auto result = std::from_chars(text->data(), end, value);
  if (result.ec != std::errc() || result.ptr != end) return std::nullopt;
  return value;
}

/// The number typed into `field`, or none when its text is not a number (empty included); the
/// command that reads it then stops before it changes anything, and `status` says why, so that
/// the panel does not go on showing the last change as if this one were made.
std::optional<double> ReadNumber(const eng::Ref<eng::InputField>& field, std::string_view what,
                                 const eng::Ref<eng::Label>& status) {
  const std::string_view text = FieldText(field);
  std::optional<double> value = ParseDecimal(text);
  if (!value) {
    eng::Log::Warning("editor: " + std::string(what) + " \"" + std::string(text) + "\" is not a number");
    Show(status, text.empty() ? "not done: type the " + std::string(what) + " first"
                              : "not done: " + std::string(what) + " \"" + std::string(text) + "\" is not a number");
  }
  return value;
}

Obstacle* ObstacleOf(eng::Object* object) { return object ? object->GetComponentInParent<Obstacle>() : nullptr; }

/// The records and instances of stage `s`, or null when the stage does not exist.
struct StageLists {
  std::vector<Item>* records = nullptr;
  std::vector<eng::Ref<eng::Object>>* instances = nullptr;
};

StageLists ListsOf(int s) {
  DataMgr* data = DataMgr::Ins();
  if (!data || s < 0 || s >= static_cast<int>(data->ltStage.size())) return {};
  if (data->stageObstacles.size() < data->ltStage.size()) data->stageObstacles.resize(data->ltStage.size());
  const auto i = static_cast<std::size_t>(s);
  return {&data->ltStage[i], &data->stageObstacles[i]};
}

/// Half the lane's width: obstacles stand within [-LaneX(), LaneX()].
float LaneX() {
  const GameManager* gm = GameManager::Ins();
  return gm ? gm->fClampX : 10.0f;
}

const char* KindName(int type) {
  static constexpr const char* kNames[] = {"SAW", "BRANCH", "HAND", "STAR", "SPECIAL STAR"};
  return type >= 0 && type < 5 ? kNames[type] : "OBSTACLE";
}

/// "12.5", "-3" for the panel.
std::string Short(double value) { return Number(static_cast<float>(value)); }

/// Step 1 of the reset: every obstacle of the stage active and ready again.
void ResetObstacles(const std::vector<eng::Ref<eng::Object>>& instances, const GameManager* gm) {
  for (const auto& ref : instances) {
    eng::Object* o = ref.Get();
    Obstacle* obstacle = o ? o->GetComponent<Obstacle>() : nullptr;
    if (!obstacle) continue;
    obstacle->bColl = true;
    o->SetActive(true);
    if (obstacle->iType == OBSTACLETYPE::STAR) {
      for (auto& star : obstacle->dummyStars) SetActive(star, true);
    } else if (obstacle->iType == OBSTACLETYPE::HAND) {
      if (gm) obstacle_build::SetBoxSize(*o, gm->collBoxOriHand);
      obstacle->bHandReady = false;
    }
  }
}

void ResetGiant(const GameManager& gm, float wallHeight) {
  eng::Object* monster = gm.monster.Get();
  if (!monster) return;
  if (auto* fsm = monster->GetComponent<MonsterFSM>()) fsm->SetState(CHARCTERSTATE::WALK);
  obstacle_build::SetBoxSize(*monster, gm.vMonsterCollNorSize);
  monster->SetPosition({gm.vMonsterPos.x, wallHeight, gm.vMonsterPos.z});
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Pointer input and selection

bool Maptools::IsPointerOverOnlyUIObject() const {
  const int layer = eng::World::NameToLayer("UI");
  if (layer < 0) return false;
  return eng::EventSystem::Of(GetWorld()).IsPointerOverLayer(layer);
}

void Maptools::OnStep() {
  if (!bPanelBound) BindEditorPanel();
  eng::Object* editCamera = maptoolCamera.Get();
  eng::Object* gameCamera = playCamera.Get();
  if (!editCamera || !editCamera->ActiveInHierarchy() || (gameCamera && gameCamera->ActiveInHierarchy())) return;
  if (!bHistoryStarted) ResetHistory();
  HandleShortcuts();
  if (IsPointerOverOnlyUIObject()) return;
  eng::World& world = GetWorld();
  const eng::Input& input = world.GetInput();
  // The editor's own camera: a result screen's camera left on must not take the rays.
  eng::Camera* camera = editCamera->GetComponent<eng::Camera>();
  if (!camera) camera = eng::Camera::Main(world);
  eng::PhysicsWorld& physics = eng::PhysicsWorld::Of(world);
  const int s = CurrentStage();

  if (input.PointerDown() && camera) {
    ray = camera->ScreenPointToRay(input.PointerPosition());
    hit = physics.Raycast(ray);
    eng::Object* target = hit ? hit->object.Get() : nullptr;
    if (target && target->CompareTag("OBSTACLE")) {
      eng::Object* record = RecordObjectOf(target);
      if (!record) {
        // Not one of the stage's records (a loose star of no column): nothing is picked, and
        // the pending commands wait for an obstacle.
        objSelected.Reset();
      } else {
        objSelected = record;
        bDragged = false;
        eng::Log::Info(std::string("bDelable==") + (bDelable ? "True" : "False"));
        // One press carries out the first pending command; the others wait for later presses.
        bool ran = true;
        if (bDelable) {
          bDelable = false;
          ProcessDel();
        } else if (bMoveable) {
          bMoveable = false;
          SetObstacle();
        } else if (bSawWidth) {
          bSawWidth = false;
          SetSawWidth();
        } else if (bSawReverse) {
          bSawReverse = false;
          SetSawReverse();
        } else {
          ran = false;
          const eng::Vec3 p = record->Position();
          Show(txtPosX, Number(p.x));
          Show(txtHeight, Number(p.y));
        }
        if (ran) objSelected.Reset();
      }
      ShowPicked();
    } else if (target && target->CompareTag("MOVELAYER")) {
      objSelected.Reset();
      ShowPicked();
    }
  }

  // The press alone is no drag: the obstacle follows from the first move on.
  if (input.PointerHeld() && !input.PointerDown() && objSelected && camera) {
    ray = camera->ScreenPointToRay(input.PointerPosition());
    hit = physics.Raycast(ray, eng::PhysicsWorld::kInfinity, static_cast<std::uint32_t>(moveLayer));
    if (hit) {
      eng::Object* picked = objSelected.Get();
      Obstacle* obstacle = ObstacleOf(picked);
      float travel = 0;
      if (obstacle && obstacle->iType == OBSTACLETYPE::SAW) {
        auto* move = obstacle->GetComponent<RepeatMove>();
        // A reversed saw cannot be dragged, and this frame's release is not handled either.
        if (move && move->bReverse) return;
        travel = move ? std::max(move->fdist, 0.0f) : 0.0f;
      }
      // Within the lane (a saw's whole travel too) and between the ground and the wall top.
      const float lane = LaneX();
      const eng::Object* wall = objWall.Get();
      const float top = wall ? wall->LocalScale().y : hit->point.y;
      const float x = std::clamp(static_cast<float>(Snapped(hit->point.x)), -lane, std::max(-lane, lane - travel));
      const float y = std::clamp(static_cast<float>(Snapped(hit->point.y)), 0.0f, std::max(top, 0.0f));
      picked->SetPosition({x, y, -1});
      bDragged = true;
      vDraggedTo = {x, y, -1};
      Show(txtPosX, Number(x));
      Show(txtHeight, Number(y));
    }
  }

  if (input.PointerUp()) {
    bool moved = false;
    if (Obstacle* obstacle = ObstacleOf(objSelected.Get())) {
      const StageLists lists = ListsOf(s);
      const int k = obstacle->iIndex;
      if (lists.records && k >= 0 && k < static_cast<int>(lists.records->size()) &&
          k < static_cast<int>(lists.instances->size())) {
        eng::Object* instance = (*lists.instances)[static_cast<std::size_t>(k)].Get();
        const auto* move = instance ? instance->GetComponent<RepeatMove>() : nullptr;
        // A reversed saw cannot be dragged and stands at the far end of its travel: copying
        // that x would move its recorded start by a whole travel at every click.
        const bool reversedSaw = obstacle->iType == OBSTACLETYPE::SAW && move && move->bReverse;
        Item& record = (*lists.records)[static_cast<std::size_t>(k)];
        const eng::Vec3 p = vDraggedTo;
        // A press without a drag leaves the record as it is (a saw on its travel is not where
        // its record starts it, and a record's double is not rounded to the instance's float).
        if (instance && !reversedSaw && bDragged &&
            (static_cast<float>(record.posX) != p.x || static_cast<float>(record.posY) != p.y)) {
          record.posX = bSnap ? Snapped(p.x) : p.x;
          record.posY = bSnap ? Snapped(p.y) : p.y;
          moved = true;
          if (obstacle->iType == OBSTACLETYPE::SAW) {
            eng::Log::Info("aaaaaaaaaaaaaaaaaaaaaaaaa");
            if (auto* saw = instance->GetComponent<RepeatMove>()) saw->firstX = p.x;
          }
        }
      }
    }
    objSelected.Reset();
    bDragged = false;
    ShowPicked();
    // Only a release that moved an obstacle writes the stage files.
    if (moved) (void)CommitChange("moved");
  }
}

void Maptools::HandleShortcuts() {
  const eng::Input& input = GetWorld().GetInput();
  const bool ctrl = input.KeyHeld("LeftCtrl") || input.KeyHeld("RightCtrl");
  if (!ctrl) return;
  const bool shift = input.KeyHeld("LeftShift") || input.KeyHeld("RightShift");
  if (input.KeyDown("Z")) {
    if (shift) {
      BtnRedo();
    } else {
      BtnUndo();
    }
  } else if (input.KeyDown("Y")) {
    BtnRedo();
  }
}

eng::Object* Maptools::RecordObjectOf(eng::Object* pressed) const {
  const StageLists lists = ListsOf(CurrentStage());
  if (!lists.instances || !pressed) return nullptr;
  for (eng::Object* o = pressed; o; o = o->Parent()) {
    for (const auto& ref : *lists.instances) {
      if (ref.Get() == o) return o;
    }
  }
  for (const auto& ref : *lists.instances) {
    Obstacle* obstacle = ObstacleOf(ref.Get());
    if (!obstacle || obstacle->iType != OBSTACLETYPE::STAR) continue;
    for (const auto& star : obstacle->dummyStars) {
      for (eng::Object* o = pressed; o; o = o->Parent()) {
        if (star.Get() == o) return ref.Get();
      }
    }
  }
  return nullptr;
}

double Maptools::Snapped(double value) const {
  if (!bSnap) return value;
  double step = fSnapStep;
  if (const std::optional<double> typed = ParseDecimal(FieldText(inputSnapStep)); typed && *typed > 0) step = *typed;
  if (!(step > 0)) return value;
  const double snapped = std::round(value / step) * step;
  return std::round(snapped * 1e6) / 1e6;  // 0.3, not 0.30000000000000004
}

// ---------------------------------------------------------------------------------------------
// Commands armed by a button, carried out on the next press on an obstacle

void Maptools::BtnDelObstacle() {
  bDelable = true;
  ShowStatus("DELETE armed: tap the obstacle to delete");
}
void Maptools::BtnSetObstaclePosX() {
  bMoveable = true;
  ShowStatus("SET X/Y armed: tap the obstacle to place");
}
void Maptools::BtnSetObstacleHeight() { BtnSetObstaclePosX(); }
void Maptools::BtnSetSawWidth() {
  bSawWidth = true;
  ShowStatus("SAW WIDTH armed: tap a saw");
}
void Maptools::BtnSawReverse() {
  bSawReverse = true;
  ShowStatus("REVERSE SAW armed: tap a saw");
}

void Maptools::ProcessDel() {
  Obstacle* obstacle = ObstacleOf(objSelected.Get());
  const StageLists lists = ListsOf(CurrentStage());
  if (!obstacle || !lists.records) return;
  // A star obstacle goes with its column like any other obstacle (bNoDel guards nothing here:
  // the press resolved to one of the stage's records).
  const int k = obstacle->iIndex;
  if (k < 0 || k >= static_cast<int>(lists.records->size()) || k >= static_cast<int>(lists.instances->size())) {
    eng::Log::Error("ProcessDel: obstacle index " + std::to_string(k) + " is not in the stage");
    return;
  }
  lists.records->erase(lists.records->begin() + k);
  if (obstacle->iType == OBSTACLETYPE::STAR) {
    for (auto& star : obstacle->dummyStars) SetActive(star, false);  // back to the pool
  }
  auto& instances = *lists.instances;
  if (eng::Object* o = instances[static_cast<std::size_t>(k)].Get()) {
    o->SetActive(false);
    GetWorld().Destroy(o);
  }
  const int type = obstacle->iType;
  instances.erase(instances.begin() + k);
  for (std::size_t j = static_cast<std::size_t>(k); j < instances.size(); ++j) {
    if (Obstacle* other = ObstacleOf(instances[j].Get())) other->iIndex = static_cast<int>(j);
  }
  ShowObstacleCount();
  (void)CommitChange(std::string("deleted a ") + KindName(type));
}

void Maptools::SetObstacle() {
  eng::Object* picked = objSelected.Get();
  Obstacle* obstacle = ObstacleOf(picked);
  const StageLists lists = ListsOf(CurrentStage());
  if (!obstacle || !lists.records) return;
  const bool hasX = !FieldText(inputObstaclePosX).empty();
  const bool hasY = !FieldText(inputObstacleHeight).empty();
  if (!hasX && !hasY) {
    ShowStatus("not done: type an x or a y first");
    return;
  }
  const eng::Vec3 now = picked->Position();
  double x = now.x, y = now.y;
  if (hasX) {
    const std::optional<double> value = ReadNumber(inputObstaclePosX, "obstacle x", txtEditorStatus);
    if (!value) return;
    x = *value;
  }
  if (hasY) {
    const std::optional<double> value = ReadNumber(inputObstacleHeight, "obstacle height", txtEditorStatus);
    if (!value) return;
    y = *value;
  }
  const int k = obstacle->iIndex;
  if (k < 0 || k >= static_cast<int>(lists.records->size())) return;
  Item& record = (*lists.records)[static_cast<std::size_t>(k)];
  if (hasX) x = Snapped(x);
  if (hasY) y = Snapped(y);
  const double lane = LaneX();
  const double travel = obstacle->iType == OBSTACLETYPE::SAW ? std::max(record.fSawWidth, 0.0) : 0.0;
  const eng::Object* wall = objWall.Get();
  const double top = wall ? wall->LocalScale().y : y;
  if (x < -lane || x + travel > lane) {
    ShowStatus("not saved: x " + Short(x) + (travel > 0 ? " with a travel of " + Short(travel) : std::string()) +
               " leaves the lane (" + Short(-lane) + " to " + Short(lane) + ")");
    return;
  }
  if (y < 0 || y > top) {
    ShowStatus("not saved: y " + Short(y) + " is off the wall (0 to " + Short(top) + ")");
    return;
  }
  picked->SetPosition({static_cast<float>(x), static_cast<float>(y), -1});
  record.posX = x;
  record.posY = y;
  Show(txtPosX, Number(static_cast<float>(x)));
  Show(txtHeight, Number(static_cast<float>(y)));
  (void)CommitChange(std::string("placed a ") + KindName(obstacle->iType));  // a saw's firstX stays: only a drag moves it
}

void Maptools::SetSawWidth() {
  eng::Object* picked = objSelected.Get();
  Obstacle* obstacle = ObstacleOf(picked);
  const StageLists lists = ListsOf(CurrentStage());
  if (!obstacle || !lists.records || obstacle->iType != OBSTACLETYPE::SAW) return;
  const std::optional<double> width = ReadNumber(inputSawWidth, "saw width", txtEditorStatus);
  const int k = obstacle->iIndex;
  if (!width || k < 0 || k >= static_cast<int>(lists.records->size())) return;
  Item& record = (*lists.records)[static_cast<std::size_t>(k)];
  const double lane = LaneX();
  if (*width <= 0 || record.posX + *width > lane) {
    ShowStatus("not saved: a saw at x " + Short(record.posX) + " with a travel of " + Short(*width) +
               " leaves the lane (" + Short(-lane) + " to " + Short(lane) + ")");
    return;
  }
  obstacle_build::SetSawWidth(*obstacle, static_cast<float>(*width));
  record.fSawWidth = *width;
  (void)CommitChange("saw width " + Short(*width));
}

void Maptools::SetSawReverse() {
  Obstacle* obstacle = ObstacleOf(objSelected.Get());
  if (!obstacle || obstacle->iType != OBSTACLETYPE::SAW) return;
  RepeatMove* move = obstacle->GetComponent<RepeatMove>();
  if (!move) return;
  SawReverse(*move, true);
  (void)CommitChange("reversed a saw");
}

void Maptools::SawReverse(RepeatMove& move, bool bclick) {
  const bool wasReversed = move.bReverse;
  move.bReverse = !wasReversed;
  move.fTime = wasReversed ? 0.0f : move.fdist * 0.5f;
  // Back from the far end (-fdist) or out to it (+fdist); the guide box stays in place.
  move.ShiftAlongPath(wasReversed ? -move.fdist : move.fdist);
  if (!bclick) return;
  if (wasReversed) eng::Log::Info("SawReverse~~~~~~~~~~");
  const GameManager* gm = GameManager::Ins();
  const StageLists lists = ListsOf(gm ? gm->iCurStage : 0);
  const Obstacle* obstacle = move.GetComponent<Obstacle>();
  const int k = obstacle ? obstacle->iIndex : -1;
  if (lists.records && k >= 0 && k < static_cast<int>(lists.records->size())) {
    (*lists.records)[static_cast<std::size_t>(k)].iReverse = wasReversed ? 0 : 1;
  }
}

// ---------------------------------------------------------------------------------------------
// Immediate commands

void Maptools::BtnWallWidth() {
  eng::Object* wall = objWall.Get();
  const std::optional<double> width = ReadNumber(inputWallWidth, "wall width", txtEditorStatus);
  if (!wall || !width) return;
  // On screen only: the stage files hold no wall width.
  wall->SetLocalScale({static_cast<float>(*width), wall->LocalScale().y, fWallZ});
}

void Maptools::BtnWallHeight() {
  eng::Object* wall = objWall.Get();
  DataMgr* data = DataMgr::Ins();
  const int s = CurrentStage();
  const std::optional<double> height = ReadNumber(inputWallHeight, "wall height", txtEditorStatus);
  if (!wall || !data || !height) return;
  if (s < 0 || s >= static_cast<int>(data->ltStage2.size())) {
    eng::Log::Error("BtnWallHeight: stage " + std::to_string(s) + " has no wall record");
    return;
  }
  if (*height < kMinWallHeight || *height > kMaxWallHeight) {
    ShowStatus("not saved: the wall height must be from " + Short(kMinWallHeight) + " to " + Short(kMaxWallHeight));
    return;
  }
  ShowWallHeight(static_cast<float>(*height));
  const float H = wall->LocalScale().y;
  if (const GameManager* gm = GameManager::Ins()) {
    if (eng::Object* m = gm->monster.Get()) m->SetPosition({gm->vMonsterPos.x, H, gm->vMonsterPos.z});
    if (eng::Object* hands = gm->monsterHands.Get()) hands->SetPosition({gm->vMonsterPos.x, H + 100, gm->vMonsterPos.z});
  }
  data->ltStage2[static_cast<std::size_t>(s)].ltWallHeight = H;
  (void)CommitChange("wall height " + Number(H));
}

void Maptools::BtnCreateObstacle(int index) {
  const StageLists lists = ListsOf(CurrentStage());
  eng::Object* wall = objWall.Get();
  if (index < 0 || index >= static_cast<int>(obstacles.size()) || !lists.records || !wall) {
    eng::Log::Error("BtnCreateObstacle: no obstacle of type " + std::to_string(index) + " on stage " +
                    std::to_string(CurrentStage()));
    return;
  }
  const float h = wall->LocalScale().y;
  const float lane = LaneX();
  // Where the view is (not all at the wall top on top of each other), within the wall; a new
  // saw starts at the lane's left edge and sweeps no further than its right edge.
  const eng::Object* view = maptoolCamera.Get();
  const float y = std::clamp(static_cast<float>(Snapped(view ? view->Position().y : h)), 0.0f, std::max(h, 0.0f));
  const bool saw = index == OBSTACLETYPE::SAW;
  const double x = saw ? -lane : 0.0;
  const double width = saw ? std::min(20.0, 2.0 * lane) : 0.0;
  int c = 0;
  if (index == OBSTACLETYPE::STAR) {
    const std::string_view text = FieldText(inputObstacleCount);
    c = 10;
    if (!text.empty()) {
      if (std::optional<int> count = ParseWhole(text)) {
        c = *count;
      } else {
        eng::Log::Warning("editor: star count \"" + std::string(text) + "\" is not a whole number; using 10");
      }
    }
  }
  const Item record(index, x, static_cast<double>(y), c, width, 0);
  eng::Object* instance = obstacle_build::Make(GetWorld(), record);
  lists.instances->emplace_back(instance);
  Obstacle* obstacle = instance ? instance->GetComponent<Obstacle>() : nullptr;
  if (obstacle) {
    obstacle->iIndex = static_cast<int>(lists.instances->size()) - 1;
    // The new instance behaves as its record says, as the next build of the stage will.
    if (saw) obstacle_build::ConfigureSaw(*instance, *obstacle, record);
    if (index == OBSTACLETYPE::WOOD) obstacle_build::ConfigureBranch(*instance, *obstacle);
    if (index == OBSTACLETYPE::STAR) obstacle_build::TakeStars(*obstacle, dummyStars, c);  // 0 or less: every free star
  }
  Show(txtPosX, Short(x));
  Show(txtHeight, Number(y));
  eng::Log::Info("icount=" + std::to_string(c));
  lists.records->push_back(record);
  ShowObstacleCount();
  ShowEditorLook();
  LookAtHeight(y);
  (void)CommitChange(std::string("new ") + KindName(index));
}

void Maptools::LookAtHeight(float y) {
  eng::Object* view = maptoolCamera.Get();
  if (!view) return;
  const eng::Vec3 p = view->Position();
  view->SetPosition({p.x, std::clamp(y, CameraHandler::BoundsY.first, CameraHandler::BoundsY.second), p.z});
}

void Maptools::ShowWallHeight(float height) {
  if (eng::Object* wall = objWall.Get()) wall->SetLocalScale({wall->LocalScale().x, height, fWallZ});
  Show(txtWallHeight, Number(height));
  if (eng::Object* house = objMonsterHouse.Get()) {
    const eng::Vec3 p = house->Position();
    house->SetPosition({p.x, height, p.z});
  }
}

void Maptools::ShowExistingStage(int stage) {
  GameManager* gm = GameManager::Ins();
  DataMgr* data = DataMgr::Ins();
  gm->SettingObstacles(stage);
  gm->iWallStage = stage;
  const float H = stage < static_cast<int>(data->ltStage2.size())
                      ? static_cast<float>(data->ltStage2[static_cast<std::size_t>(stage)].ltWallHeight)
                      : 300.0f;
  ShowWallHeight(H);
  if (eng::Object* m = gm->monster.Get()) m->SetPosition({gm->vMonsterPos.x, H, gm->vMonsterPos.z});
  if (eng::Object* hands = gm->monsterHands.Get()) hands->SetPosition({0, H + 100, -1});
  // The stage build sizes the hand traps for play; the editor picks them at their own size.
  ShowEditorLook();
}

void Maptools::ShowEditorLook() {
  const GameManager* gm = GameManager::Ins();
  const StageLists lists = ListsOf(CurrentStage());
  if (!gm || !lists.instances) return;
  for (auto& ref : *lists.instances) {
    eng::Object* o = ref.Get();
    Obstacle* obstacle = o ? o->GetComponent<Obstacle>() : nullptr;
    if (!obstacle) continue;
    if (obstacle->iType == OBSTACLETYPE::SAW) {
      SetActive(obstacle->guideBox, true);
    } else if (obstacle->iType == OBSTACLETYPE::HAND) {
      if (auto* renderer = o->GetComponentInChildren<eng::MeshRenderer>(true)) renderer->SetEnabled(true);
      obstacle_build::SetBoxSize(*o, gm->collBoxEditHand);
    }
  }
}

void Maptools::HideCurrentStage() {
  GameManager* gm = GameManager::Ins();
  const StageLists lists = ListsOf(gm ? gm->iCurStage : 0);
  if (lists.instances) {
    for (auto& ref : *lists.instances) {
      if (Obstacle* obstacle = ObstacleOf(ref.Get())) {
        for (auto& star : obstacle->dummyStars) SetActive(star, false);
      }
      SetActive(ref, false);
    }
  }
  // Every loose star of both pools: none of the old stage's stay visible or collectable.
  for (auto& star : dummyStars) SetActive(star, false);
  if (gm) {
    for (auto& star : gm->stars) SetActive(star, false);
  }
}

void Maptools::BtnStageLeft() {
  GameManager* gm = GameManager::Ins();
  DataMgr* data = DataMgr::Ins();
  if (!gm || !data) return;
  HideCurrentStage();
  int t = std::max(gm->iCurStage - 1, 0);
  // A run that counted past the stage files comes back to the last stage there is.
  t = std::min(t, std::max(static_cast<int>(data->ltStage.size()) - 1, 0));
  gm->iCurStage = t;
  if (t < static_cast<int>(data->ltStage.size())) ShowExistingStage(t);
  objSelected.Reset();
  RefreshPanel();
  (void)CommitChange("stage " + std::to_string(t));  // nothing to save unless a stage was made
}

void Maptools::BtnStageRight() {
  GameManager* gm = GameManager::Ins();
  DataMgr* data = DataMgr::Ins();
  if (!gm || !data) return;
  HideCurrentStage();
  const int count = static_cast<int>(data->ltStage.size());
  // Past the last stage a new one is made; a run that counted further lands on it too, so
  // that stage numbers stay the positions in the lists.
  const int t = std::min(gm->iCurStage + 1, count);
  gm->iCurStage = t;
  if (t < count) {
    ShowExistingStage(t);
  } else {
    data->ltStage.emplace_back();
    data->stageObstacles.resize(data->ltStage.size());
    data->ltStage2.emplace_back(t, 300.0);
    ShowWallHeight(300.0f);
    gm->iWallStage = t;
  }
  objSelected.Reset();
  RefreshPanel();
  (void)CommitChange(t < count ? "stage " + std::to_string(t) : "new stage " + std::to_string(t));
}

void Maptools::BtnChangeFlyAni() {
  if (flyChars.empty()) return;
  iflychar += 1;
  if (iflychar >= static_cast<int>(flyChars.size()) || iflychar < 0) iflychar = 0;
  for (auto& model : flyChars) SetActive(model, false);
  const eng::Ref<eng::Object>& model = flyChars[static_cast<std::size_t>(iflychar)];
  SetActive(model, true);
  const GameManager* gm = GameManager::Ins();
  if (eng::Object* p = gm ? gm->player.Get() : nullptr) {
    if (auto* pl = p->GetComponent<Player>()) pl->SetCharacter(model);
  }
}

void Maptools::BtnResetData() {
  GameManager* gm = GameManager::Ins();
  const StageLists lists = ListsOf(CurrentStage());
  if (lists.instances) ResetObstacles(*lists.instances, gm);
  if (!gm) return;
  const eng::Object* wall = objWall.Get();
  ResetGiant(*gm, wall ? wall->LocalScale().y : 0.0f);
  for (auto& guide : gm->warningGuides) SetActive(guide, false);
  StopRoutine(gm->coroutineWarning);
}

void Maptools::BtnPlay() {
  GameManager* gm = GameManager::Ins();
  eng::Object* editCamera = maptoolCamera.Get();
  if (editCamera && editCamera->ActiveSelf()) {
    SetActive(playCamera, true);
    SetActive(maptoolCamera, false);
    objSelected.Reset();
    if (!gm) return;
    for (auto& guide : gm->moveGuides) SetActive(guide, false);
    SetActive(gm->canvasEdit, false);
    SetActive(gm->canvasInGame, true);
    SetActive(gm->panelTuto, true);
    Show(gm->txtStage, std::to_string(gm->iCurStage + 1));
    if (eng::Object* icon = gm->aniAxeIcon.Get()) {
      if (auto* anim = icon->GetComponent<eng::LegacyAnimation>()) anim->Stop();
    }
    return;
  }
  // Into the editor the run stops, whatever it was doing: nothing plays on unseen.
  if (gm) gm->StopRun();
  SetActive(playCamera, false);
  if (gm) {
    SetActive(gm->endCamera, false);
    SetActive(gm->failCamera, false);
    SetActive(gm->canvasEdit, true);
    SetActive(gm->canvasInGame, false);
    // The editor works on the stage on the wall (play counts past the stage files and cycles).
    DataMgr* data = DataMgr::Ins();
    if (data && gm->iWallStage >= 0 && gm->iWallStage < static_cast<int>(data->ltStage.size())) {
      gm->iCurStage = gm->iWallStage;
    }
  }
  SetActive(maptoolCamera, true);
  if (!bHistoryStarted) ResetHistory();
  if (!gm) return;
  if (eng::Object* p = gm->player.Get()) {
    p->SetPosition({-10, 10, -1});
    p->SetLocalScale({1, 1, 1});
  }
  ShowEditorLook();
  StopRoutine(gm->coroutineWarning1);
  SetActive(gm->panelAlert, false);
  RefreshPanel();
}

void Maptools::BtnReplay() {
  GameManager* gm = GameManager::Ins();
  DataMgr* data = DataMgr::Ins();
  if (!gm || !data) return;
  const int s = CurrentStage();
  if (s < 0 || s >= static_cast<int>(data->ltStage.size()) || s >= static_cast<int>(data->ltStage2.size())) {
    ShowStatus("REPLAY: stage " + std::to_string(s) + " has no wall record");
    return;
  }
  // A replay is a fresh stage: whatever the run was doing ends, and the stage is set up as
  // the next stage or a retry sets it up.
  gm->StopRun();
  HideCurrentStage();
  objSelected.Reset();
  gm->SetPlayStage(s);
  data->iGameState = GAMESTATE::IDLE;
  if (eng::Object* editCamera = maptoolCamera.Get(); editCamera && editCamera->ActiveSelf()) {
    SetActive(playCamera, false);  // still the editor view until PLAY VIEW
    ShowEditorLook();
  }
  RefreshPanel();
  ShowStatus("REPLAY: stage " + std::to_string(s) + " is set up; PLAY VIEW, then tap");
}

// ---------------------------------------------------------------------------------------------
// History, saving and the panel's feedback

Maptools::StageSnapshot Maptools::TakeSnapshot() const {
  const DataMgr* data = DataMgr::Ins();
  if (!data) return {};
  return {data->ltStage, data->ltStage2};
}

void Maptools::ResetHistory() {
  bHistoryStarted = true;
  undoSteps.clear();
  redoSteps.clear();
  committed = TakeSnapshot();
}

bool Maptools::CommitChange(const std::string& what) {
  if (!DataMgr::Ins()) return false;
  if (!bHistoryStarted) ResetHistory();
  StageSnapshot now = TakeSnapshot();
  if (now == committed) return false;  // nothing changed: nothing is written
  HistoryStep step;
  step.stageBefore = std::clamp(CurrentStage(), 0, std::max(static_cast<int>(committed.ltStage.size()) - 1, 0));
  step.stageAfter = CurrentStage();
  step.before = std::move(committed);
  step.after = now;
  step.what = what;
  undoSteps.push_back(std::move(step));
  constexpr std::size_t kMaxSteps = 500;
  if (undoSteps.size() > kMaxSteps) undoSteps.erase(undoSteps.begin());
  redoSteps.clear();
  committed = std::move(now);
  SaveWithStatus(what);
  return true;
}

void Maptools::SaveWithStatus(const std::string& what) {
  DataMgr* data = DataMgr::Ins();
  if (!data) return;
  if (!data->StageFilesWritable()) {
    ShowStatus("not saved: saving is off until the stage files load (RELOAD)");
  } else if (data->SaveJson()) {
    ShowStatus("saved: " + what);
  } else {
    // The reason: a new pair committed but not yet in place is not "not saved".
    ShowStatus(data->stageSaveError);
  }
}

void Maptools::ApplySnapshot(const StageSnapshot& snapshot, int stage) {
  GameManager* gm = GameManager::Ins();
  DataMgr* data = DataMgr::Ins();
  if (!gm || !data) return;
  HideCurrentStage();
  objSelected.Reset();
  data->ltStage = snapshot.ltStage;
  data->ltStage2 = snapshot.ltStage2;
  // Stages that the snapshot does not have lose their instances.
  for (std::size_t i = data->ltStage.size(); i < data->stageObstacles.size(); ++i) {
    for (auto& ref : data->stageObstacles[i]) GetWorld().Destroy(ref.Get());
  }
  data->stageObstacles.resize(data->ltStage.size());
  const int count = static_cast<int>(data->ltStage.size());
  gm->iCurStage = std::clamp(stage, 0, std::max(count - 1, 0));
  if (gm->iCurStage < count) ShowExistingStage(gm->iCurStage);
  RefreshPanel();
}

void Maptools::BtnUndo() { StepHistory(undoSteps, redoSteps, false); }

void Maptools::BtnRedo() { StepHistory(redoSteps, undoSteps, true); }

void Maptools::StepHistory(std::vector<HistoryStep>& from, std::vector<HistoryStep>& to, bool forward) {
  if (from.empty()) {
    ShowStatus(forward ? "nothing to redo" : "nothing to undo");
    return;
  }
  HistoryStep step = std::move(from.back());
  from.pop_back();
  const StageSnapshot& snapshot = forward ? step.after : step.before;
  ApplySnapshot(snapshot, forward ? step.stageAfter : step.stageBefore);
  committed = snapshot;
  const std::string what = (forward ? "redid " : "undid ") + step.what;
  to.push_back(std::move(step));
  SaveWithStatus(what);
}

void Maptools::BtnSnap() {
  bSnap = !bSnap;
  Show(txtSnap, bSnap ? "SNAP ON" : "SNAP OFF");
  ShowStatus(bSnap ? "snapping on: drags and typed positions go to the step" : "snapping off");
}

void Maptools::BtnReload() {
  GameManager* gm = GameManager::Ins();
  DataMgr* data = DataMgr::Ins();
  if (!gm || !data) return;
  HideCurrentStage();
  objSelected.Reset();
  for (auto& stage : data->stageObstacles) {
    for (auto& ref : stage) GetWorld().Destroy(ref.Get());
  }
  data->stageObstacles.clear();
  data->ltStage.clear();
  data->ltStage2.clear();
  // Stage files that disagree load whole but keep saving off.
  const bool loaded = data->LoadJson() && data->StageFilesWritable();
  data->stageObstacles.resize(data->ltStage.size());
  const int count = static_cast<int>(data->ltStage.size());
  gm->iCurStage = std::clamp(gm->iCurStage, 0, std::max(count - 1, 0));
  if (gm->iCurStage < count) ShowExistingStage(gm->iCurStage);
  ResetHistory();
  RefreshPanel();
  ShowStatus(loaded ? "reloaded: " + std::to_string(count) + " stages; saving is on" : "reload failed: saving stays off");
}

void Maptools::BtnCheck() {
  if (!stageCheck) {
    ShowStatus("CHECK is not available in this build");
    return;
  }
  std::string text = stageCheck(CurrentStage());
  // After a failed load the lists, and the balance, may be only what was read before the
  // failure: a stage that cannot be won that way may be fine on disk.
  if (const DataMgr* data = DataMgr::Ins(); data && !data->StageFilesWritable()) text += " (as read: see LOAD ERROR)";
  ShowStatus(text);
}

void Maptools::ShowStatus(const std::string& text) {
  Show(txtEditorStatus, text);
  eng::Log::Info("editor: " + text);
}

void Maptools::ShowPicked() {
  Obstacle* obstacle = ObstacleOf(objSelected.Get());
  Show(txtPicked, obstacle ? std::string(KindName(obstacle->iType)) + " " + std::to_string(obstacle->iIndex) : "none");
}

void Maptools::RefreshPanel() {
  const GameManager* gm = GameManager::Ins();
  const DataMgr* data = DataMgr::Ins();
  const int s = CurrentStage();
  if (eng::InputField* field = inputStage.Get()) field->SetTextWithoutNotify(std::to_string(s));
  if (const eng::Object* wall = objWall.Get()) Show(txtWallHeight, Number(wall->LocalScale().y));
  ShowObstacleCount();
  ShowPicked();
  std::string note;
  if (data && !data->StageFilesWritable()) {
    note = "LOAD ERROR: " + data->stageLoadError + " -- saving is off; RELOAD reads the files again";
  } else if (gm && gm->CycleStage() > 0 && s >= gm->CycleStage()) {
    note = "stage " + std::to_string(s) + " is past the play cycle (stages 0 to " + std::to_string(gm->CycleStage() - 1) +
           "): play never reaches it, only REPLAY";
  }
  Show(txtEditorNote, note);
}

// ---------------------------------------------------------------------------------------------
// The editor panel

void Maptools::BindEditorPanel() {
  GameManager* gm = GameManager::Ins();
  if (!gm) return;
  bPanelBound = true;
  eng::Ref<Maptools> self(this);
  const auto call = [self](void (Maptools::*op)()) {
    return [self, op]() {
      if (Maptools* tools = self.Get()) (tools->*op)();
    };
  };
  const std::map<std::string, void (Maptools::*)(), std::less<>> operations = {
      {"BtnDelObstacle", &Maptools::BtnDelObstacle},
      {"BtnSetObstaclePosX", &Maptools::BtnSetObstaclePosX},
      {"BtnSetObstacleHeight", &Maptools::BtnSetObstacleHeight},
      {"BtnSetSawWidth", &Maptools::BtnSetSawWidth},
      {"BtnSawReverse", &Maptools::BtnSawReverse},
      {"BtnWallWidth", &Maptools::BtnWallWidth},
      {"BtnWallHeight", &Maptools::BtnWallHeight},
      {"BtnStageLeft", &Maptools::BtnStageLeft},
      {"BtnStageRight", &Maptools::BtnStageRight},
      {"BtnChangeFlyAni", &Maptools::BtnChangeFlyAni},
      {"BtnResetData", &Maptools::BtnResetData},
      {"BtnPlay", &Maptools::BtnPlay},
      {"BtnReplay", &Maptools::BtnReplay},
      {"BtnUndo", &Maptools::BtnUndo},
      {"BtnRedo", &Maptools::BtnRedo},
      {"BtnSnap", &Maptools::BtnSnap},
      {"BtnReload", &Maptools::BtnReload},
      {"BtnCheck", &Maptools::BtnCheck},
  };
  for (const eng::Ref<eng::Object>& canvasRef : {gm->canvasEdit, gm->canvasInGame}) {
    eng::Object* canvas = canvasRef.Get();
    if (!canvas) continue;
    for (eng::Button* button : canvas->GetComponentsInChildren<eng::Button>(true)) {
      if (button->handler == "BtnCreateObstacle") {
        const std::optional<int> index = button->arg ? ParseWhole(*button->arg) : std::nullopt;
        if (!index) continue;
        button->onClick.AddListener([self, type = *index]() {
          if (Maptools* tools = self.Get()) tools->BtnCreateObstacle(type);
        });
      } else if (auto op = operations.find(button->handler); op != operations.end()) {
        button->onClick.AddListener(call(op->second));
      }
    }
  }
}
