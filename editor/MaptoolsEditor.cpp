// The level editor's commands: those a button arms for the next press on an obstacle, those
// that act at once, and the binding of the panel's buttons to them.

#include "editor/MaptoolsEditor.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "editor/CameraHandler.h"
#include "editor/EditorShared.h"
#include "engine/core/Log.h"
#include "engine/core/Wired.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "game/DataMgr.h"
#include "game/GameManager.h"
#include "game/GameUtil.h"
#include "game/Maptools.h"
#include "game/Obstacle.h"
#include "game/ObstacleBuild.h"
#include "game/Player.h"
#include "game/PlayerFSM.h"
#include "game/RepeatMove.h"
#include "game/StageBounds.h"

namespace {

using game_util::SetActive;
using namespace editor_shared;

}  // namespace

double MaptoolsEditor::Snapped(double value) const {
  if (!bSnap) return value;
  double step = fSnapStep;
  if (const std::optional<double> typed = ParseDecimal(FieldText(inputSnapStep)); typed && *typed > 0) step = *typed;
  if (!(step > 0)) return value;
  const double snapped = std::round(value / step) * step;
  return std::round(snapped * 1e6) / 1e6;  // 0.3, not 0.30000000000000004
}

void MaptoolsEditor::OnFirstFrame() {
  // A panel may leave out the stage field (the editor's tests build one of only what they read).
  if (eng::InputField* field = inputStage.Get()) field->SetTextWithoutNotify(std::to_string(CurrentStage()));
  Maptools::OnFirstFrame();
  if (StageData(GetWorld()).ltStage.empty()) return;  // the holder built nothing: nothing to show
  Show(txtWallHeight, std::to_string(static_cast<int>(WallOf(*this).LocalScale().y)));
  ShowObstacleCount();
  ResetHistory();  // what was read is the first state the editor can come back to
}

void MaptoolsEditor::ShowObstacleCount() {
  const StageLists lists = ListsOf(GetWorld(), CurrentStage());
  std::array<int, 4> counts{};
  if (lists.instances) {
    for (auto& ref : *lists.instances) {
      eng::Object* o = ref.Get();
      Obstacle* obstacle = o ? o->GetComponent<Obstacle>() : nullptr;
      if (!obstacle) continue;
      switch (obstacle->iType) {
        case OBSTACLETYPE::SAW: ++counts[0]; break;
        case OBSTACLETYPE::WOOD: ++counts[1]; break;
        case OBSTACLETYPE::HAND: ++counts[2]; break;
        case OBSTACLETYPE::SPEICALSTAR: ++counts[3]; break;
        default: break;
      }
    }
  }
  for (std::size_t i = 0; i < counts.size(); ++i) Show(txtObstacleCount[i], std::to_string(counts[i]));
}

bool MaptoolsEditor::EditorTakesBackKey() {
  // Escape while a field is typed in ends the typing (the field's own key), nothing more.
  if (IsTyping()) return true;
  const eng::Object* editCamera = maptoolCamera.Get();
  if (!editCamera || !editCamera->ActiveSelf()) return false;
  BtnPlay();  // back to the play view
  return true;
}

bool MaptoolsEditor::IsArmed(PendingCommand command) const { return ltPending.test(static_cast<std::size_t>(command)); }

void MaptoolsEditor::Arm(PendingCommand command, const char* status) {
  ltPending.set(static_cast<std::size_t>(command));
  ShowStatus(status);
}

std::optional<PendingCommand> MaptoolsEditor::TakePendingCommand() {
  for (PendingCommand command : {PendingCommand::Delete, PendingCommand::Place, PendingCommand::SawWidth,
                                 PendingCommand::SawReverse}) {
    if (IsArmed(command)) {
      ltPending.reset(static_cast<std::size_t>(command));
      return command;
    }
  }
  return std::nullopt;
}

void MaptoolsEditor::BtnDelObstacle() { Arm(PendingCommand::Delete, "DELETE armed: tap the obstacle to delete"); }
void MaptoolsEditor::BtnSetObstaclePosX() { Arm(PendingCommand::Place, "SET X/Y armed: tap the obstacle to place"); }
void MaptoolsEditor::BtnSetObstacleHeight() { BtnSetObstaclePosX(); }
void MaptoolsEditor::BtnSetSawWidth() { Arm(PendingCommand::SawWidth, "SAW WIDTH armed: tap a saw"); }
void MaptoolsEditor::BtnSawReverse() { Arm(PendingCommand::SawReverse, "REVERSE SAW armed: tap a saw"); }

void MaptoolsEditor::ProcessDel() {
  Obstacle* obstacle = ObstacleOf(objSelected.Get());
  const StageLists lists = ListsOf(GetWorld(), CurrentStage());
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
  Pick({});
  (void)CommitChange(std::string("deleted ") + KindWord(type) + " " + std::to_string(k));
}

void MaptoolsEditor::SetObstacle() {
  eng::Object* picked = objSelected.Get();
  Obstacle* obstacle = ObstacleOf(picked);
  const StageLists lists = ListsOf(GetWorld(), CurrentStage());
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
  Item placed = record;
  placed.posX = x;
  placed.posY = y;
  // The whole obstacle on the wall: a saw's travel, a star's column.
  if (const auto reason = StageBounds::OffWall(placed, k, WallTop(), LaneX(GetWorld()))) {
    ShowStatus("not saved: " + *reason);
    return;
  }
  record.posX = x;
  record.posY = y;
  if (obstacle->iType == OBSTACLETYPE::SAW) {
    PlaceSaw(*picked, *obstacle, record);  // a reversed saw stands at the far end of its travel
  } else {
    picked->SetPosition({static_cast<float>(x), static_cast<float>(y), -1});
  }
  Show(txtPosX, OneDecimal(x));
  Show(txtHeight, OneDecimal(y));
  // A saw's firstX stays: only a drag moves it.
  (void)CommitChange(std::string("placed ") + KindWord(obstacle->iType) + " " + std::to_string(k) + " at " + Pair(x, y));
}

void MaptoolsEditor::SetSawWidth() {
  eng::Object* picked = objSelected.Get();
  Obstacle* obstacle = ObstacleOf(picked);
  const StageLists lists = ListsOf(GetWorld(), CurrentStage());
  if (!obstacle || !lists.records || obstacle->iType != OBSTACLETYPE::SAW) return;
  const std::optional<double> width = ReadNumber(inputSawWidth, "saw width", txtEditorStatus);
  const int k = obstacle->iIndex;
  if (!width || k < 0 || k >= static_cast<int>(lists.records->size())) return;
  Item& record = (*lists.records)[static_cast<std::size_t>(k)];
  const double lane = LaneX(GetWorld());
  if (*width <= 0 || record.posX + *width > lane) {
    ShowStatus("not saved: a saw at x " + Short(record.posX) + " with a travel of " + Short(*width) +
               " leaves the lane (" + Short(-lane) + " to " + Short(lane) + ")");
    return;
  }
  obstacle_build::SetSawWidth(*obstacle, static_cast<float>(*width));
  record.fSawWidth = *width;
  (void)CommitChange("saw " + std::to_string(k) + " travels " + Short(*width));
}

void MaptoolsEditor::SetSawReverse() {
  Obstacle* obstacle = ObstacleOf(objSelected.Get());
  if (!obstacle || obstacle->iType != OBSTACLETYPE::SAW) return;
  RepeatMove* move = obstacle->GetComponent<RepeatMove>();
  if (!move) return;
  SawReverse(*move, true);
  (void)CommitChange("reversed saw " + std::to_string(obstacle->iIndex));
}

void MaptoolsEditor::SawReverse(RepeatMove& move, bool bclick) {
  const bool wasReversed = move.bReverse;
  move.bReverse = !wasReversed;
  move.fTime = wasReversed ? 0.0f : move.fdist * 0.5f;
  // Back from the far end (-fdist) or out to it (+fdist); the guide box stays in place.
  move.ShiftAlongPath(wasReversed ? -move.fdist : move.fdist);
  if (!bclick) return;
  if (wasReversed) eng::Log::Info("SawReverse~~~~~~~~~~");  // tests match this line
  const StageLists lists = ListsOf(move.GetWorld(), Conductor(move.GetWorld()).iCurStage);
  const Obstacle* obstacle = move.GetComponent<Obstacle>();
  const int k = obstacle ? obstacle->iIndex : -1;
  if (lists.records && k >= 0 && k < static_cast<int>(lists.records->size())) {
    (*lists.records)[static_cast<std::size_t>(k)].iReverse = wasReversed ? 0 : 1;
  }
}

void MaptoolsEditor::BtnWallWidth() {
  eng::Object& wall = WallOf(*this);
  const std::optional<double> width = ReadNumber(inputWallWidth, "wall width", txtEditorStatus);
  if (!width) return;
  // On screen only: the stage files hold no wall width.
  wall.SetLocalScale({static_cast<float>(*width), wall.LocalScale().y, fWallZ});
}

void MaptoolsEditor::BtnWallHeight() {
  const eng::Object& wall = WallOf(*this);
  DataMgr* data = &StageData(GetWorld());
  const int s = CurrentStage();
  const std::optional<double> height = ReadNumber(inputWallHeight, "wall height", txtEditorStatus);
  if (!height) return;
  if (s < 0 || s >= static_cast<int>(data->ltStage2.size())) {
    eng::Log::Error("BtnWallHeight: stage " + std::to_string(s) + " has no wall record");
    return;
  }
  if (*height < kMinWallHeight || *height > kMaxWallHeight) {
    ShowStatus("not saved: the wall height must be from " + Short(kMinWallHeight) + " to " + Short(kMaxWallHeight));
    return;
  }
  // A wall lowered below its obstacles would leave them in the air: nothing moves, and the
  // status says which they are. Those that were off the wall already do not stop the change.
  if (s < static_cast<int>(data->ltStage.size())) {
    const double now = data->ltStage2[static_cast<std::size_t>(s)].ltWallHeight;
    std::vector<std::string> hanging;
    const auto& records = data->ltStage[static_cast<std::size_t>(s)];
    const double asFloat = static_cast<float>(*height);  // the wall's scale is a float
    for (std::size_t k = 0; k < records.size(); ++k) {
      const int index = static_cast<int>(k);
      if (StageBounds::OffWallHeight(records[k], index, now)) continue;
      if (auto reason = StageBounds::OffWallHeight(records[k], index, asFloat)) hanging.push_back(std::move(*reason));
    }
    if (!hanging.empty()) {
      ShowStatus("not saved: a wall of " + Short(*height) + " leaves " + std::to_string(hanging.size()) +
                 " in the air: " + StageBounds::Summary(hanging, 2));
      return;
    }
  }
  ShowWallHeight(static_cast<float>(*height));
  const float H = wall.LocalScale().y;
  const GameManager& gm = Conductor(GetWorld());
  eng::Wired(gm.monster.Get(), "the giant (GameManager::monster)").SetPosition({gm.vMonsterPos.x, H, gm.vMonsterPos.z});
  eng::Wired(gm.monsterHands.Get(), "the giant's hands (GameManager::monsterHands)")
      .SetPosition({gm.vMonsterPos.x, H + 100, gm.vMonsterPos.z});
  data->ltStage2[static_cast<std::size_t>(s)].ltWallHeight = H;
  (void)CommitChange("wall of stage " + std::to_string(s) + " is " + Number(H) + " high");
}

void MaptoolsEditor::BtnCreateObstacle(int index) {
  const StageLists lists = ListsOf(GetWorld(), CurrentStage());
  const eng::Object& wall = WallOf(*this);
  if (index < 0 || index >= static_cast<int>(obstacles.size()) || !lists.records) {
    eng::Log::Error("BtnCreateObstacle: no obstacle of type " + std::to_string(index) + " on stage " +
                    std::to_string(CurrentStage()));
    return;
  }
  const double lane = LaneX(GetWorld());
  const bool saw = index == OBSTACLETYPE::SAW;
  // A new saw starts at the lane's left edge and sweeps no further than its right edge.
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
    // A count of 0 or less would take every free star of the pool.
    if (c < 1 || c > StageBounds::kMaxStarColumn) {
      ShowStatus("not made: a star column holds 1 to " + std::to_string(StageBounds::kMaxStarColumn) + " stars, not " +
                 std::to_string(c));
      return;
    }
  }
  // Where the view is (not at the wall top on top of the last one), on no other obstacle.
  const eng::Object* view = maptoolCamera.Get();
  const double h = wall.LocalScale().y;
  const double viewY = Snapped(view ? ViewCentreHeight() : h);
  Item record(index, saw ? -lane : 0.0, viewY, c, width, 0);
  const eng::Vec2 at = FreePlace(record, record.posX, viewY);
  record.posX = at.x;
  record.posY = at.y;
  eng::Log::Info("icount=" + std::to_string(c));  // tests match this line
  eng::Object* instance = AddRecord(record);
  if (!instance) return;
  Pick({instance});
  // The view follows a new obstacle that it does not show (the view was above the wall).
  if (std::abs(record.posY - ViewCentreHeight()) > ViewHalfHeight()) LookAtHeight(static_cast<float>(record.posY));
  (void)CommitChange(std::string("new ") + KindWord(index) + " " + std::to_string(lists.records->size() - 1) + " at " +
                     Pair(record.posX, record.posY));
}

eng::Object* MaptoolsEditor::AddRecord(const Item& record) {
  const StageLists lists = ListsOf(GetWorld(), CurrentStage());
  if (!lists.records) return nullptr;
  eng::Object* instance = obstacle_build::Make(GetWorld(), record);
  lists.instances->emplace_back(instance);
  Obstacle* obstacle = instance ? instance->GetComponent<Obstacle>() : nullptr;
  const int index = record.iObstacleType;
  if (obstacle) {
    obstacle->iIndex = static_cast<int>(lists.instances->size()) - 1;
    // The new instance behaves as its record says, as the next build of the stage will.
    if (index == OBSTACLETYPE::SAW) obstacle_build::ConfigureSaw(*instance, *obstacle, record);
    if (index == OBSTACLETYPE::WOOD) obstacle_build::ConfigureBranch(*instance, *obstacle);
    if (index == OBSTACLETYPE::STAR) obstacle_build::TakeStars(*obstacle, dummyStars, record.iObstacleCount);
  }
  Show(txtPosX, OneDecimal(record.posX));
  Show(txtHeight, OneDecimal(record.posY));
  lists.records->push_back(record);
  ShowObstacleCount();
  ShowEditorLook();
  return instance;
}

eng::Vec2 MaptoolsEditor::FreePlace(const Item& record, double x, double y) const {
  const StageLists lists = ListsOf(GetWorld(), CurrentStage());
  const double lane = LaneX(GetWorld()), top = WallTop();
  const double travel = record.iObstacleType == OBSTACLETYPE::SAW ? std::max(record.fSawWidth, 0.0) : 0.0;
  const double drop = record.posY - StageBounds::LowestY(record);  // a star column's length
  const auto onWall = [&](double px, double py) {
    return eng::Vec2{static_cast<float>(std::clamp(px, -lane, std::max(-lane, lane - travel))),
                     static_cast<float>(std::clamp(py, std::min(drop, top), std::max(top, 0.0)))};
  };
  // Two obstacles stand on each other when what they draw overlaps across the wall and they are
  // closer than this in height. A branch's wood reaches far to both sides of its origin.
  constexpr double kApartY = 6;
  const auto reach = [](const Item& r) {
    switch (r.iObstacleType) {
      case OBSTACLETYPE::WOOD: return 7.0;
      case OBSTACLETYPE::HAND: return 3.0;
      default: return 2.0;
    }
  };
  const auto taken = [&](eng::Vec2 p) {
    if (!lists.records) return false;
    for (const Item& other : *lists.records) {
      const double otherTravel = other.iObstacleType == OBSTACLETYPE::SAW ? std::max(other.fSawWidth, 0.0) : 0.0;
      const bool xOverlap = p.x - reach(record) < other.posX + otherTravel + reach(other) &&
                            other.posX - reach(other) < p.x + travel + reach(record);
      const double otherDrop = other.posY - StageBounds::LowestY(other);
      const bool yOverlap = p.y - drop - kApartY < other.posY && other.posY - otherDrop - kApartY < p.y;
      if (xOverlap && yOverlap) return true;
    }
    return false;
  };
  // The nearest free height on the wall, above or below the one asked for.
  y = onWall(x, y).y;
  for (int step = 0; step < 400; ++step) {
    const double dy = (step % 2 ? 1.0 : -1.0) * kApartY * ((step + 1) / 2);
    const eng::Vec2 p = onWall(x, Snapped(y + dy));
    if (!taken(p)) return p;
  }
  return onWall(x, y);
}

double MaptoolsEditor::WallTop() const { return WallOf(*this).LocalScale().y; }

void MaptoolsEditor::BtnStageLeft() {
  GameManager* gm = &Conductor(GetWorld());
  DataMgr* data = &StageData(GetWorld());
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

void MaptoolsEditor::BtnStageRight() {
  GameManager* gm = &Conductor(GetWorld());
  DataMgr* data = &StageData(GetWorld());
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

void MaptoolsEditor::BtnChangeFlyAni() {
  if (flyChars.empty()) return;
  iflychar += 1;
  if (iflychar >= static_cast<int>(flyChars.size()) || iflychar < 0) iflychar = 0;
  for (auto& model : flyChars) SetActive(model, false);
  const eng::Ref<eng::Object>& model = flyChars[static_cast<std::size_t>(iflychar)];
  SetActive(model, true);
  eng::Object& player = eng::Wired(Conductor(GetWorld()).player.Get(), "the player (GameManager::player)");
  eng::Wired(player.GetComponent<Player>(), "the player's Player").SetCharacter(model);
}

void MaptoolsEditor::BindEditorPanel() {
  const GameManager& gm = Conductor(GetWorld());
  bPanelBound = true;
  eng::Ref<MaptoolsEditor> self(this);
  const auto call = [self](void (MaptoolsEditor::*op)()) {
    return [self, op]() {
      if (MaptoolsEditor* tools = self.Get()) (tools->*op)();
    };
  };
  const std::map<std::string, void (MaptoolsEditor::*)(), std::less<>> operations = {
      {"BtnDelObstacle", &MaptoolsEditor::BtnDelObstacle},
      {"BtnSetObstaclePosX", &MaptoolsEditor::BtnSetObstaclePosX},
      {"BtnSetObstacleHeight", &MaptoolsEditor::BtnSetObstacleHeight},
      {"BtnSetSawWidth", &MaptoolsEditor::BtnSetSawWidth},
      {"BtnSawReverse", &MaptoolsEditor::BtnSawReverse},
      {"BtnWallWidth", &MaptoolsEditor::BtnWallWidth},
      {"BtnWallHeight", &MaptoolsEditor::BtnWallHeight},
      {"BtnStageLeft", &MaptoolsEditor::BtnStageLeft},
      {"BtnStageRight", &MaptoolsEditor::BtnStageRight},
      {"BtnChangeFlyAni", &MaptoolsEditor::BtnChangeFlyAni},
      {"BtnResetData", &MaptoolsEditor::BtnResetData},
      {"BtnPlay", &MaptoolsEditor::BtnPlay},
      {"BtnReplay", &MaptoolsEditor::BtnReplay},
      {"BtnUndo", &MaptoolsEditor::BtnUndo},
      {"BtnRedo", &MaptoolsEditor::BtnRedo},
      {"BtnSnap", &MaptoolsEditor::BtnSnap},
      {"BtnReload", &MaptoolsEditor::BtnReload},
      {"BtnCheck", &MaptoolsEditor::BtnCheck},
      {"BtnFit", &MaptoolsEditor::BtnFit},
      {"BtnDuplicate", &MaptoolsEditor::BtnDuplicate},
      {"BtnCopy", &MaptoolsEditor::BtnCopy},
      {"BtnPaste", &MaptoolsEditor::BtnPaste},
  };
  HookNumberFields();
  // The editor's own canvas, and the game's with the EDIT button.
  for (eng::Object* canvas : {&eng::Wired(gm.canvasEdit.Get(), "the editor's canvas (GameManager::canvasEdit)"),
                              &eng::Wired(gm.canvasInGame.Get(), "the game's canvas (GameManager::canvasInGame)")}) {
    for (eng::Button* button : canvas->GetComponentsInChildren<eng::Button>(true)) {
      if (button->handler == "BtnCreateObstacle") {
        const std::optional<int> index = button->arg ? ParseWhole(*button->arg) : std::nullopt;
        if (!index) continue;
        button->onClick.AddListener([self, type = *index]() {
          if (MaptoolsEditor* tools = self.Get()) tools->BtnCreateObstacle(type);
        });
      } else if (auto op = operations.find(button->handler); op != operations.end()) {
        button->onClick.AddListener(call(op->second));
      }
    }
  }
}

void MaptoolsEditor::HookNumberFields() {
  eng::Ref<MaptoolsEditor> self(this);
  // A character that a number field refuses as it is typed is said on the status line, so that
  // a typo never saves another number unnoticed.
  const std::pair<const eng::Ref<eng::InputField>*, const char*> numberFields[] = {
      {&inputWallHeight, "the wall height"},     {&inputWallWidth, "the wall width"},
      {&inputObstaclePosX, "the obstacle's x"},  {&inputObstacleHeight, "the obstacle's y"},
      {&inputObstacleCount, "the star column"},  {&inputSawWidth, "the saw width"},
      {&inputSnapStep, "the snapping step"},     {&inputStage, "the stage number"},
  };
  for (const auto& [ref, what] : numberFields) {
    if (eng::InputField* field = ref->Get()) {  // a panel may leave a field out (the tests' small ones)
      field->onRefused.AddListener([self, what = std::string(what)](const std::string& character) {
        if (MaptoolsEditor* tools = self.Get()) tools->ShowRefused(what, character);
      });
    }
  }
}
