// The level editor half of Maptools: pointer picking and dragging in the editor view, the
// editor panel's commands, and the switch between the editor view and the play view.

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

/// The number typed into `field`, or none (with a warning naming the field) when its text is
/// not a number; the command that reads it then stops before it changes anything.
std::optional<double> ReadNumber(const eng::Ref<eng::InputField>& field, std::string_view what) {
  const std::string_view text = FieldText(field);
  std::optional<double> value = ParseDecimal(text);
  if (!value) eng::Log::Warning("editor: " + std::string(what) + " \"" + std::string(text) + "\" is not a number");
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

void Save() {
  if (DataMgr* data = DataMgr::Ins()) (void)data->SaveJson();  // a failed write is logged there
}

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
  if (!editCamera || !editCamera->ActiveInHierarchy() || IsPointerOverOnlyUIObject() ||
      (gameCamera && gameCamera->ActiveInHierarchy())) {
    return;
  }
  eng::World& world = GetWorld();
  const eng::Input& input = world.GetInput();
  eng::Camera* camera = eng::Camera::Main(world);
  eng::PhysicsWorld& physics = eng::PhysicsWorld::Of(world);
  const int s = CurrentStage();

  if (input.PointerDown() && camera) {
    ray = camera->ScreenPointToRay(input.PointerPosition());
    hit = physics.Raycast(ray);
    eng::Object* target = hit ? hit->object.Get() : nullptr;
    if (target && target->CompareTag("OBSTACLE")) {
      objSelected = target;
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
      }
      if (ran) objSelected.Reset();
    } else if (target && target->CompareTag("MOVELAYER")) {
      objSelected.Reset();
    }
  }

  if (input.PointerHeld() && objSelected && camera) {
    ray = camera->ScreenPointToRay(input.PointerPosition());
    hit = physics.Raycast(ray, eng::PhysicsWorld::kInfinity, static_cast<std::uint32_t>(moveLayer));
    if (hit) {
      eng::Object* picked = objSelected.Get();
      Obstacle* obstacle = ObstacleOf(picked);
      if (obstacle && obstacle->iType == OBSTACLETYPE::SAW) {
        // A reversed saw cannot be dragged, and this frame's release is not handled either.
        if (auto* move = obstacle->GetComponent<RepeatMove>(); move && move->bReverse) return;
      }
      const eng::Vec3 p = hit->point;
      picked->SetPosition({p.x, p.y, -1});
      Show(txtPosX, Number(p.x));
      Show(txtHeight, Number(p.y));
    }
  }

  if (input.PointerUp()) {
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
        if (instance && !reversedSaw) {
          const eng::Vec3 p = instance->Position();
          Item& record = (*lists.records)[static_cast<std::size_t>(k)];
          record.posX = p.x;
          record.posY = p.y;
          if (obstacle->iType == OBSTACLETYPE::SAW) {
            eng::Log::Info("aaaaaaaaaaaaaaaaaaaaaaaaa");
            if (auto* saw = instance->GetComponent<RepeatMove>()) saw->firstX = p.x;
          }
        }
      }
    }
    objSelected.Reset();
    Save();  // every release in the editor view rewrites the stage files
  }
}

// ---------------------------------------------------------------------------------------------
// Commands armed by a button, carried out on the next press on an obstacle

void Maptools::BtnDelObstacle() { bDelable = true; }
void Maptools::BtnSetObstaclePosX() { bMoveable = true; }
void Maptools::BtnSetObstacleHeight() { bMoveable = true; }
void Maptools::BtnSetSawWidth() { bSawWidth = true; }
void Maptools::BtnSawReverse() { bSawReverse = true; }

void Maptools::ProcessDel() {
  Obstacle* obstacle = ObstacleOf(objSelected.Get());
  const StageLists lists = ListsOf(CurrentStage());
  if (!obstacle || !lists.records) return;
  if (obstacle->iType == OBSTACLETYPE::STAR && obstacle->bNoDel) return;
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
  instances.erase(instances.begin() + k);
  for (std::size_t j = static_cast<std::size_t>(k); j < instances.size(); ++j) {
    if (Obstacle* other = ObstacleOf(instances[j].Get())) other->iIndex = static_cast<int>(j);
  }
  ShowObstacleCount();
  Save();
}

void Maptools::SetObstacle() {
  eng::Object* picked = objSelected.Get();
  Obstacle* obstacle = ObstacleOf(picked);
  const StageLists lists = ListsOf(CurrentStage());
  if (!obstacle || !lists.records) return;
  const bool hasX = !FieldText(inputObstaclePosX).empty();
  const bool hasY = !FieldText(inputObstacleHeight).empty();
  if (!hasX && !hasY) return;
  const eng::Vec3 now = picked->Position();
  double x = now.x, y = now.y;
  if (hasX) {
    const std::optional<double> value = ReadNumber(inputObstaclePosX, "obstacle x");
    if (!value) return;
    x = *value;
  }
  if (hasY) {
    const std::optional<double> value = ReadNumber(inputObstacleHeight, "obstacle height");
    if (!value) return;
    y = *value;
  }
  const int k = obstacle->iIndex;
  if (k < 0 || k >= static_cast<int>(lists.records->size())) return;
  picked->SetPosition({static_cast<float>(x), static_cast<float>(y), -1});
  Item& record = (*lists.records)[static_cast<std::size_t>(k)];
  record.posX = x;
  record.posY = y;
  Save();  // the saw's firstX stays: only a drag moves a saw's start
}

void Maptools::SetSawWidth() {
  eng::Object* picked = objSelected.Get();
  Obstacle* obstacle = ObstacleOf(picked);
  const StageLists lists = ListsOf(CurrentStage());
  if (!obstacle || !lists.records || obstacle->iType != OBSTACLETYPE::SAW || FieldText(inputSawWidth).empty()) return;
  const std::optional<double> width = ReadNumber(inputSawWidth, "saw width");
  const int k = obstacle->iIndex;
  if (!width || k < 0 || k >= static_cast<int>(lists.records->size())) return;
  obstacle_build::SetSawWidth(*obstacle, static_cast<float>(*width));
  (*lists.records)[static_cast<std::size_t>(k)].fSawWidth = *width;
  Save();
}

void Maptools::SetSawReverse() {
  Obstacle* obstacle = ObstacleOf(objSelected.Get());
  if (!obstacle || obstacle->iType != OBSTACLETYPE::SAW) return;
  RepeatMove* move = obstacle->GetComponent<RepeatMove>();
  if (!move) return;
  SawReverse(*move, true);
  Save();
}

void Maptools::SawReverse(RepeatMove& move, bool bclick) {
  eng::Object& saw = move.GetObject();
  Obstacle* obstacle = move.GetComponent<Obstacle>();
  eng::Object* guide = obstacle ? obstacle->guideBox.Get() : nullptr;
  const bool wasReversed = move.bReverse;
  // Back from the far end (shift -fdist) or out to it (+fdist); the guide box stays in place.
  const float shift = wasReversed ? -move.fdist : move.fdist;
  move.bReverse = !wasReversed;
  move.fTime = wasReversed ? 0.0f : move.fdist * 0.5f;
  eng::Vec3 p = saw.Position();
  p.x += shift;
  saw.SetPosition(p);
  if (guide) {
    eng::Vec3 g = guide->LocalPosition();
    g.x -= shift;
    guide->SetLocalPosition(g);
  }
  if (!bclick) return;
  if (wasReversed) eng::Log::Info("SawReverse~~~~~~~~~~");
  const GameManager* gm = GameManager::Ins();
  const StageLists lists = ListsOf(gm ? gm->iCurStage : 0);
  const int k = obstacle ? obstacle->iIndex : -1;
  if (lists.records && k >= 0 && k < static_cast<int>(lists.records->size())) {
    (*lists.records)[static_cast<std::size_t>(k)].iReverse = wasReversed ? 0 : 1;
  }
}

// ---------------------------------------------------------------------------------------------
// Immediate commands

void Maptools::BtnWallWidth() {
  eng::Object* wall = objWall.Get();
  const std::optional<double> width = ReadNumber(inputWallWidth, "wall width");
  if (!wall || !width) return;
  // On screen only: the stage files hold no wall width.
  wall->SetLocalScale({static_cast<float>(*width), wall->LocalScale().y, fWallZ});
}

void Maptools::BtnWallHeight() {
  eng::Object* wall = objWall.Get();
  DataMgr* data = DataMgr::Ins();
  const int s = CurrentStage();
  const std::optional<double> height = ReadNumber(inputWallHeight, "wall height");
  if (!wall || !data || !height) return;
  if (s < 0 || s >= static_cast<int>(data->ltStage2.size())) {
    eng::Log::Error("BtnWallHeight: stage " + std::to_string(s) + " has no wall record");
    return;
  }
  ShowWallHeight(static_cast<float>(*height));
  const float H = wall->LocalScale().y;
  if (const GameManager* gm = GameManager::Ins()) {
    if (eng::Object* m = gm->monster.Get()) m->SetPosition({gm->vMonsterPos.x, H, gm->vMonsterPos.z});
    if (eng::Object* hands = gm->monsterHands.Get()) hands->SetPosition({gm->vMonsterPos.x, H + 100, gm->vMonsterPos.z});
  }
  data->ltStage2[static_cast<std::size_t>(s)].ltWallHeight = H;
  Save();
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
  eng::Object* instance =
      GetWorld().Instantiate(obstacles[static_cast<std::size_t>(index)], eng::Vec3{0, h, -1}, eng::Quat::Identity());
  lists.instances->emplace_back(instance);
  Show(txtPosX, "0");
  Show(txtHeight, Number(h));
  Obstacle* obstacle = instance ? instance->GetComponent<Obstacle>() : nullptr;
  if (obstacle) obstacle->iIndex = static_cast<int>(lists.instances->size()) - 1;
  int c = 0;
  if (index == OBSTACLETYPE::STAR) {
    const std::string_view text = FieldText(inputObstacleCount);
    c = 10;
    if (!text.empty()) {
      if (std::optional<int> count = ParseWhole(text)) {
        c = *count;
      } else {
        // The instance has joined the list already; the record must follow, so the count
        // falls back to the empty field's.
        eng::Log::Warning("editor: star count \"" + std::string(text) + "\" is not a whole number; using 10");
      }
    }
    if (obstacle) obstacle_build::TakeStars(*obstacle, dummyStars, c);  // 0 or less: every free star
  }
  eng::Log::Info("icount=" + std::to_string(c));
  lists.records->emplace_back(index, 0.0, static_cast<double>(h), c, index == OBSTACLETYPE::SAW ? 20.0 : 0.0, 0);
  ShowObstacleCount();
  Save();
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
  const float H = stage < static_cast<int>(data->ltStage2.size())
                      ? static_cast<float>(data->ltStage2[static_cast<std::size_t>(stage)].ltWallHeight)
                      : 300.0f;
  ShowWallHeight(H);
  if (eng::Object* m = gm->monster.Get()) m->SetPosition({gm->vMonsterPos.x, H, gm->vMonsterPos.z});
  if (eng::Object* hands = gm->monsterHands.Get()) hands->SetPosition({0, H + 100, -1});
}

void Maptools::HideCurrentStage() {
  const GameManager* gm = GameManager::Ins();
  const StageLists lists = ListsOf(gm ? gm->iCurStage : 0);
  if (lists.instances) {
    for (auto& ref : *lists.instances) SetActive(ref, false);
  }
  for (auto& star : dummyStars) SetActive(star, false);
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
  if (eng::InputField* field = inputStage.Get()) field->SetTextWithoutNotify(std::to_string(t));
  ShowExistingStage(t);
  ShowObstacleCount();
  Save();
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
  if (eng::InputField* field = inputStage.Get()) field->SetTextWithoutNotify(std::to_string(t));
  if (t < count) {
    ShowExistingStage(t);
  } else {
    data->ltStage.emplace_back();
    data->stageObstacles.resize(data->ltStage.size());
    data->ltStage2.emplace_back(t, 300.0);
    ShowWallHeight(300.0f);
  }
  ShowObstacleCount();
  Save();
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
  SetActive(playCamera, false);
  if (gm) {
    SetActive(gm->endCamera, false);
    SetActive(gm->canvasEdit, true);
    SetActive(gm->canvasInGame, false);
  }
  SetActive(maptoolCamera, true);
  if (!gm) return;
  if (eng::Object* p = gm->player.Get()) {
    p->SetPosition({-10, 10, -1});
    p->SetLocalScale({1, 1, 1});
  }
  if (const StageLists lists = ListsOf(CurrentStage()); lists.instances) {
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
  StopRoutine(gm->coroutineWarning1);
  SetActive(gm->panelAlert, false);
}

void Maptools::BtnReplay() {
  GameManager* gm = GameManager::Ins();
  if (DataMgr* data = DataMgr::Ins()) data->iGameState = GAMESTATE::IDLE;
  const StageLists lists = ListsOf(CurrentStage());
  if (lists.instances) ResetObstacles(*lists.instances, gm);
  if (!gm) return;
  SetActive(gm->panelTuto, true);
  const eng::Object* wall = objWall.Get();
  const float H = wall ? wall->LocalScale().y : 0.0f;
  if (eng::Object* p = gm->player.Get()) {
    if (auto* fsm = p->GetComponent<PlayerFSM>()) fsm->SetState(CHARCTERSTATE::LANDING);
    p->SetPosition({gm->vPlayerFirstPos.x, H, gm->vPlayerFirstPos.z});
    if (auto* pl = p->GetComponent<Player>()) {
      if (eng::Object* model = pl->objCharacter.Get()) model->SetLocalEulerAngles({0, 180, 0});
    }
  }
  ResetGiant(*gm, H);
  gm->iGetStarCount = 0;
  Show(gm->txtGetStarCount, std::to_string(gm->iGetStarCount));
  if (eng::Object* hands = gm->monsterHands.Get()) {
    hands->SetPosition({0, H + 100, -1});
    hands->SetActive(true);
  }
  for (auto& guide : gm->warningGuides) SetActive(guide, false);
  SetActive(gm->imgWarning, false);
  StopRoutine(gm->coroutineWarning);
  StopRoutine(gm->coroutineWarning1);
  SetActive(gm->panelAlert, false);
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
