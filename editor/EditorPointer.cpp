// The level editor's pointer on the wall: picking (by collider, or anywhere on what is drawn),
// several obstacles picked at once, a drag that starts past a threshold and keeps the grab
// offset, the Shift box, and the keyboard's shortcuts.

#include <algorithm>
#include <cmath>
#include <limits>

#include "editor/EditorShared.h"
#include "editor/MaptoolsEditor.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/World.h"
#include "engine/ui/EventSystem.h"
#include "game/Maptools.h"
#include "game/RepeatMove.h"
#include "game/StageBounds.h"

namespace {

using namespace editor_shared;

float Distance(eng::Vec2 a, eng::Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

bool ShiftHeld(const eng::Input& input) { return input.KeyHeld("LeftShift") || input.KeyHeld("RightShift"); }

// Below this opacity a sub-mesh is a faint marking (a hand trap's reach), not what a designer
// takes for the obstacle.
constexpr float kPickOpacity = 0.3f;

/// Twice the signed area of the screen triangle (a, b, c).
float Cross(eng::Vec3 a, eng::Vec3 b, eng::Vec3 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }

/// The nearest depth at which a triangle that `root` or its descendants draw covers screen
/// point `p`; none when none does.
std::optional<float> DrawnDepthAt(const eng::Camera& camera, eng::Object& root, eng::Vec2 p) {
  std::optional<float> nearest;
  const eng::Vec3 q{p.x, p.y, 0};
  for (eng::MeshRenderer* renderer : root.GetComponentsInChildren<eng::MeshRenderer>(false)) {
    const eng::MeshPtr& mesh = renderer->SharedMesh();
    if (!renderer->IsActiveAndEnabled() || !mesh) continue;
    const eng::Mat4 toWorld = renderer->GetObject().LocalToWorldMatrix();
    std::vector<eng::Vec3> screen(mesh->vertices.size());
    for (std::size_t v = 0; v < screen.size(); ++v) screen[v] = camera.WorldToScreenPoint(toWorld.MultiplyPoint(mesh->vertices[v]));
    for (int sub = 0; sub < mesh->SubMeshCount(); ++sub) {
      const eng::MaterialPtr material = renderer->MaterialFor(sub);
      if (material && material->color.a < kPickOpacity) continue;
      const std::vector<std::uint32_t>& tris = mesh->GetTriangles(sub);
      for (std::size_t t = 0; t + 2 < tris.size(); t += 3) {
        if (tris[t] >= screen.size() || tris[t + 1] >= screen.size() || tris[t + 2] >= screen.size()) continue;
        const eng::Vec3 a = screen[tris[t]], b = screen[tris[t + 1]], c = screen[tris[t + 2]];
        if (!(a.z > 0 && b.z > 0 && c.z > 0)) continue;  // behind the camera
        const float d1 = Cross(a, b, q), d2 = Cross(b, c, q), d3 = Cross(c, a, q);
        const bool negative = d1 < 0 || d2 < 0 || d3 < 0, positive = d1 > 0 || d2 > 0 || d3 > 0;
        if (negative && positive) continue;
        const float depth = std::min({a.z, b.z, c.z});
        if (!nearest || depth < *nearest) nearest = depth;
      }
    }
  }
  return nearest;
}

}  // namespace

bool MaptoolsEditor::IsPointerOverOnlyUIObject() const {
  const int layer = eng::World::NameToLayer("UI");
  if (layer < 0) return false;
  return eng::EventSystem::Of(GetWorld()).IsPointerOverLayer(layer);
}

bool MaptoolsEditor::IsTyping() const {
  const auto* events = GetWorld().GetSystem<eng::EventSystem>();
  const auto* field = events ? dynamic_cast<const eng::InputField*>(events->Selected()) : nullptr;
  return field && field->IsFocused();
}

bool MaptoolsEditor::PointerBusy() const { return objSelected || bBoxing; }

void MaptoolsEditor::OnStep() {
  if (!bPanelBound) BindEditorPanel();
  const eng::Object& editCamera = eng::Wired(maptoolCamera.Get(), "the editor camera (Maptools::maptoolCamera)");
  const eng::Object& gameCamera = eng::Wired(playCamera.Get(), "the play camera (Maptools::playCamera)");
  if (!editCamera.ActiveInHierarchy() || gameCamera.ActiveInHierarchy()) return;
  if (!bHistoryStarted) ResetHistory();
  // The disk is looked at twice a second, not in every frame.
  if (++iDiskCheckFrame >= 30) {
    iDiskCheckFrame = 0;
    CheckStageFilesOnDisk();
  }
  HandleShortcuts();
  HandleNavigationKeys();
  if (!HandleRulerTap()) HandlePointer();
  UpdateOverlay();
}

std::optional<eng::Vec3> MaptoolsEditor::SurfacePoint(eng::Vec2 screen) const {
  eng::Object* editCamera = maptoolCamera.Get();
  eng::Camera* camera = editCamera ? editCamera->GetComponent<eng::Camera>() : nullptr;
  if (!camera) return std::nullopt;
  eng::PhysicsWorld& physics = eng::PhysicsWorld::Of(const_cast<MaptoolsEditor*>(this)->GetWorld());
  const std::optional<eng::RaycastHit> onSurface =
      physics.Raycast(camera->ScreenPointToRay(screen), eng::PhysicsWorld::kInfinity, static_cast<std::uint32_t>(moveLayer));
  if (!onSurface) return std::nullopt;
  return onSurface->point;
}

void MaptoolsEditor::HandlePointer() {
  eng::World& world = GetWorld();
  PointerFrame frame;
  frame.pointer = world.GetInput().PointerPosition();
  // The editor's own camera: a result screen's camera left on must not take the rays.
  frame.camera = &eng::Wired(maptoolCamera->GetComponent<eng::Camera>(), "the editor camera's Camera");
  frame.overUi = IsPointerOverOnlyUIObject();
  frame.surface = SurfacePoint(frame.pointer);
  if (frame.surface && !frame.overUi) Show(txtPointer, "pointer " + Pair(frame.surface->x, frame.surface->y));

  const eng::Input& input = world.GetInput();
  if (input.PointerDown() && !frame.overUi) HandlePress(frame);
  if (input.PointerHeld() && !input.PointerDown() && objSelected) HandleDrag(frame);
  if (input.PointerUp()) HandleRelease(frame);
}

void MaptoolsEditor::HandlePress(const PointerFrame& frame) {
  const eng::Input& input = GetWorld().GetInput();
  ray = frame.camera->ScreenPointToRay(frame.pointer);
  hit = eng::PhysicsWorld::Of(GetWorld()).Raycast(ray);
  eng::Object* target = hit ? hit->object.Get() : nullptr;
  eng::Object* record = target && target->CompareTag("OBSTACLE") ? RecordObjectOf(target) : nullptr;
  // A collider smaller than the drawing (a hand trap's) still picks anywhere on the drawing.
  if (!record) record = DrawnObstacleAt(frame.pointer);
  vPressScreen = frame.pointer;
  bDragged = false;
  ltDragStarts.clear();
  if (record && ShiftHeld(input) && ltPending.none()) {
    // Shift+tap adds the obstacle to the picked ones, or takes it out.
    std::vector<eng::Object*> picked = PickedObjects();
    auto it = std::find(picked.begin(), picked.end(), record);
    if (it != picked.end()) {
      picked.erase(it);
    } else {
      picked.push_back(record);
    }
    Pick(picked);
  } else if (record) {
    PressObstacle(*record, frame);
  } else if (ShiftHeld(input)) {
    bBoxing = true;  // a box drawn with Shift held picks what it holds
    vBoxFrom = frame.pointer;
  } else {
    objSelected.Reset();
    bEmptyPress = true;  // a tap on the bare wall lets go of what is picked; a pan does not
  }
}

void MaptoolsEditor::PressObstacle(eng::Object& record, const PointerFrame& frame) {
  objSelected = &record;
  eng::Log::Info(std::string("bDelable==") + (IsArmed(PendingCommand::Delete) ? "True" : "False"));
  // One press carries out the first pending command; the others wait for later presses.
  if (const std::optional<PendingCommand> command = TakePendingCommand()) {
    RunPendingCommand(*command, record);
    objSelected.Reset();
    Pick({});
    return;
  }
  if (!IsPicked(&record)) Pick({&record});
  StartDrag(frame);
  ShowPicked();
}

void MaptoolsEditor::RunPendingCommand(PendingCommand command, eng::Object& record) {
  // The status line first says that it ran: a command that changes nothing leaves it so,
  // rather than the "armed" line it replaces.
  switch (command) {
    case PendingCommand::Delete:
      ShowStatus("DELETE: nothing deleted");
      if (IsPicked(&record) && PickedObjects().size() > 1) {
        DeletePicked();  // the picked ones go together
      } else {
        ProcessDel();
      }
      break;
    case PendingCommand::Place:
      ShowStatus("SET X/Y: nothing changed");
      SetObstacle();
      break;
    case PendingCommand::SawWidth:
      ShowStatus("SAW WIDTH: nothing changed (tap a saw)");
      SetSawWidth();
      break;
    case PendingCommand::SawReverse:
      ShowStatus("REVERSE SAW: nothing changed (tap a saw)");
      SetSawReverse();
      break;
  }
}

void MaptoolsEditor::StartDrag(const PointerFrame& frame) {
  // Every picked obstacle follows the drag from where its record stands.
  const StageLists lists = ListsOf(GetWorld(), CurrentStage());
  for (eng::Object* o : PickedObjects()) {
    Obstacle* obstacle = ObstacleOf(o);
    if (!obstacle || !lists.records || obstacle->iIndex < 0 || obstacle->iIndex >= static_cast<int>(lists.records->size())) {
      continue;
    }
    const Item& r = (*lists.records)[static_cast<std::size_t>(obstacle->iIndex)];
    ltDragStarts.push_back({o, r.posX, r.posY, r.posX, r.posY});
  }
  if (frame.surface) {
    vPressSurface = *frame.surface;
  } else {
    ltDragStarts.clear();  // no wall under the press: nothing to drag along
  }
}

void MaptoolsEditor::HandleDrag(const PointerFrame& frame) {
  // The press alone is no drag: the obstacle follows once the pointer has gone past the
  // threshold, and then by the pointer's travel, so that it keeps the offset it was grabbed at.
  if (!bDragged && Distance(frame.pointer, vPressScreen) >= kDragThreshold) bDragged = true;
  // Over a panel the drag waits where it was; its release still ends it.
  if (bDragged && frame.surface && !frame.overUi) DragPicked(*frame.surface);
}

void MaptoolsEditor::HandleRelease(const PointerFrame& frame) {
  if (bBoxing) FinishBox(frame);
  // A drag ends here wherever the pointer is, over a panel too: the file gets what the view shows.
  if (objSelected && bDragged) FinishDrag();
  if (bEmptyPress && Distance(frame.pointer, vPressScreen) < kDragThreshold) Pick({});
  bEmptyPress = false;
  objSelected.Reset();
  bDragged = false;
  ltDragStarts.clear();
  ShowPicked();
}

void MaptoolsEditor::FinishBox(const PointerFrame& frame) {
  const eng::Vec2 pointer = frame.pointer;
  const float x0 = std::min(vBoxFrom.x, pointer.x), x1 = std::max(vBoxFrom.x, pointer.x);
  const float y0 = std::min(vBoxFrom.y, pointer.y), y1 = std::max(vBoxFrom.y, pointer.y);
  std::vector<eng::Object*> picked = PickedObjects();
  const StageLists lists = ListsOf(GetWorld(), CurrentStage());
  if (lists.instances) {
    for (const auto& ref : *lists.instances) {
      eng::Object* o = ref.Get();
      if (!o || !o->ActiveInHierarchy() || IsPicked(o)) continue;
      const eng::Vec3 p = frame.camera->WorldToScreenPoint(o->Position());
      if (p.z > 0 && p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1) picked.push_back(o);
    }
  }
  bBoxing = false;
  Pick(picked);
}

eng::Object* MaptoolsEditor::DrawnObstacleAt(eng::Vec2 screen) const {
  eng::Object* editCamera = maptoolCamera.Get();
  const eng::Camera* camera = editCamera ? editCamera->GetComponent<eng::Camera>() : nullptr;
  const StageLists lists = ListsOf(GetWorld(), CurrentStage());
  if (!camera || !lists.instances) return nullptr;
  eng::Object* best = nullptr;
  float bestDepth = std::numeric_limits<float>::max();
  const auto consider = [&](eng::Object* obstacle, eng::Object& drawn) {
    const std::optional<float> depth = DrawnDepthAt(*camera, drawn, screen);
    if (depth && *depth < bestDepth) {
      best = obstacle;
      bestDepth = *depth;
    }
  };
  for (const auto& ref : *lists.instances) {
    eng::Object* o = ref.Get();
    if (!o || !o->ActiveInHierarchy()) continue;
    consider(o, *o);
    // A star's column belongs to it.
    if (Obstacle* obstacle = o->GetComponent<Obstacle>()) {
      for (const auto& star : obstacle->dummyStars) {
        if (eng::Object* s = star.Get(); s && s->ActiveInHierarchy()) consider(o, *s);
      }
    }
  }
  return best;
}

void MaptoolsEditor::DragPicked(eng::Vec3 surfacePoint) {
  const StageLists lists = ListsOf(GetWorld(), CurrentStage());
  if (!lists.records || ltDragStarts.empty()) return;
  double dx = surfacePoint.x - vPressSurface.x, dy = surfacePoint.y - vPressSurface.y;
  // The obstacle under the press goes on the grid; the others keep their places beside it.
  const DragStart* lead = &ltDragStarts.front();
  for (const DragStart& d : ltDragStarts) {
    if (d.object.Get() == objSelected.Get()) lead = &d;
  }
  if (bSnap) {
    dx = Snapped(lead->fX + dx) - lead->fX;
    dy = Snapped(lead->fY + dy) - lead->fY;
  }
  // Within the lane (a saw's whole travel too) and on the wall (a star's whole column too), for
  // every obstacle that moves: the group moves as one.
  const double lane = LaneX(GetWorld()), top = WallTop();
  double dxMin = -1e9, dxMax = 1e9, dyMin = -1e9, dyMax = 1e9;
  for (const DragStart& d : ltDragStarts) {
    Obstacle* obstacle = ObstacleOf(d.object.Get());
    if (!obstacle || obstacle->iIndex < 0 || obstacle->iIndex >= static_cast<int>(lists.records->size())) continue;
    const Item& r = (*lists.records)[static_cast<std::size_t>(obstacle->iIndex)];
    const double travel = r.iObstacleType == OBSTACLETYPE::SAW ? std::max(r.fSawWidth, 0.0) : 0.0;
    dxMin = std::max(dxMin, -lane - d.fX);
    dxMax = std::min(dxMax, lane - travel - d.fX);
    dyMin = std::max(dyMin, -StageBounds::LowestY(r));
    dyMax = std::min(dyMax, top - d.fY);
  }
  dx = dxMin <= dxMax ? std::clamp(dx, dxMin, dxMax) : 0.0;
  dy = dyMin <= dyMax ? std::clamp(dy, dyMin, dyMax) : 0.0;
  for (DragStart& d : ltDragStarts) {
    eng::Object* o = d.object.Get();
    Obstacle* obstacle = ObstacleOf(o);
    if (!o || !obstacle || obstacle->iIndex < 0 || obstacle->iIndex >= static_cast<int>(lists.records->size())) continue;
    Item moved = (*lists.records)[static_cast<std::size_t>(obstacle->iIndex)];
    d.fToX = d.fX + dx;
    d.fToY = d.fY + dy;
    moved.posX = d.fToX;
    moved.posY = d.fToY;
    if (obstacle->iType == OBSTACLETYPE::SAW) {
      PlaceSaw(*o, *obstacle, moved);
    } else {
      o->SetPosition({static_cast<float>(d.fToX), static_cast<float>(d.fToY), -1});
    }
  }
  vDraggedTo = {static_cast<float>(lead->fToX), static_cast<float>(lead->fToY), -1};
  Show(txtPosX, OneDecimal(lead->fToX));
  Show(txtHeight, OneDecimal(lead->fToY));
}

void MaptoolsEditor::FinishDrag() {
  const StageLists lists = ListsOf(GetWorld(), CurrentStage());
  if (!lists.records) return;
  int movedCount = 0;
  std::string single;
  double dx = 0, dy = 0;
  for (const DragStart& d : ltDragStarts) {
    eng::Object* o = d.object.Get();
    Obstacle* obstacle = ObstacleOf(o);
    const int k = obstacle ? obstacle->iIndex : -1;
    if (!o || k < 0 || k >= static_cast<int>(lists.records->size())) continue;
    Item& record = (*lists.records)[static_cast<std::size_t>(k)];
    if (record.posX == d.fToX && record.posY == d.fToY) continue;
    record.posX = d.fToX;
    record.posY = d.fToY;
    ++movedCount;
    dx = d.fToX - d.fX;
    dy = d.fToY - d.fY;
    single = std::string(KindWord(obstacle->iType)) + " " + std::to_string(k) + " to " + Pair(record.posX, record.posY);
    if (obstacle->iType == OBSTACLETYPE::SAW) {
      eng::Log::Info("aaaaaaaaaaaaaaaaaaaaaaaaa");  // tests match this line
      if (auto* saw = o->GetComponent<RepeatMove>()) saw->firstX = static_cast<float>(record.posX);
    }
  }
  if (movedCount == 0) return;
  (void)CommitChange(movedCount == 1 ? "moved " + single
                                     : "moved " + std::to_string(movedCount) + " obstacles by " + Pair(dx, dy));
}

void MaptoolsEditor::PlaceSaw(eng::Object& instance, Obstacle& obstacle, const Item& record) {
  const auto* move = obstacle.GetComponent<RepeatMove>();
  // A reversed saw stands at the far end of its travel; its guide box, a child drawn back by
  // the travel, still begins at the record's x.
  const float shift = move && move->bReverse ? move->fdist : 0.0f;
  instance.SetPosition({static_cast<float>(record.posX) + shift, static_cast<float>(record.posY), -1});
}

void MaptoolsEditor::Pick(std::vector<eng::Object*> objects) {
  ltPicked.clear();
  for (eng::Object* o : objects) {
    if (o) ltPicked.emplace_back(o);
  }
  ShowPicked();
}

bool MaptoolsEditor::IsPicked(const eng::Object* object) const {
  return object && std::any_of(ltPicked.begin(), ltPicked.end(), [&](const auto& r) { return r.Get() == object; });
}

std::vector<eng::Object*> MaptoolsEditor::PickedObjects() const {
  std::vector<eng::Object*> out;
  const StageLists lists = ListsOf(GetWorld(), CurrentStage());
  if (!lists.instances) return out;
  for (const auto& ref : *lists.instances) {
    if (eng::Object* o = ref.Get(); o && IsPicked(o)) out.push_back(o);
  }
  return out;
}

void MaptoolsEditor::ShowPicked() {
  const std::vector<eng::Object*> picked = PickedObjects();
  eng::Object* shown = objSelected ? objSelected.Get() : (picked.empty() ? nullptr : picked.front());
  Obstacle* obstacle = ObstacleOf(shown);
  const StageLists lists = ListsOf(GetWorld(), CurrentStage());
  if (!obstacle || !lists.records || obstacle->iIndex < 0 || obstacle->iIndex >= static_cast<int>(lists.records->size())) {
    Show(txtPicked, "none");
    return;
  }
  std::string text = std::string(KindName(obstacle->iType)) + " " + std::to_string(obstacle->iIndex);
  if (picked.size() > 1) text += " +" + std::to_string(picked.size() - 1);
  Show(txtPicked, text);
  // What the record says, one decimal (during a drag, where the drag has put it).
  if (!bDragged) {
    const Item& r = (*lists.records)[static_cast<std::size_t>(obstacle->iIndex)];
    Show(txtPosX, OneDecimal(r.posX));
    Show(txtHeight, OneDecimal(r.posY));
  }
}

void MaptoolsEditor::HandleShortcuts() {
  // While a field has the keyboard focus, keys belong to it.
  if (IsTyping()) return;
  const eng::Input& input = GetWorld().GetInput();
  if (input.KeyDown("Delete")) {
    DeletePicked();
    return;
  }
  const bool ctrl = input.KeyHeld("LeftCtrl") || input.KeyHeld("RightCtrl");
  if (!ctrl) return;
  const bool shift = ShiftHeld(input);
  if (input.KeyDown("Z")) {
    if (shift) {
      BtnRedo();
    } else {
      BtnUndo();
    }
  } else if (input.KeyDown("Y")) {
    BtnRedo();
  } else if (input.KeyDown("D")) {
    BtnDuplicate();
  } else if (input.KeyDown("C")) {
    BtnCopy();
  } else if (input.KeyDown("V")) {
    BtnPaste();
  }
}

eng::Object* MaptoolsEditor::RecordObjectOf(eng::Object* pressed) const {
  const StageLists lists = ListsOf(GetWorld(), CurrentStage());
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
