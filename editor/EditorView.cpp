// Getting around the wall in the level editor: FIT, the height ruler and a tap on it, the page
// keys, the snapping grid drawn on the wall and the Shift box; and the panel's fields kept as
// the stage on the wall has them.

#include <algorithm>
#include <cmath>

#include "editor/CameraHandler.h"
#include "editor/EditorShared.h"
#include "editor/MaptoolsEditor.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "game/Maptools.h"
#include "game/RepeatMove.h"
#include "game/scene/SceneUi.h"

namespace {

using namespace editor_shared;

/// Where the ray through screen point `screen` meets the wall's face (z = -1).
std::optional<eng::Vec3> OnWallFace(const eng::Camera& camera, eng::Vec2 screen) {
  const eng::Ray r = camera.ScreenPointToRay(screen);
  if (std::abs(r.direction.z) < 1e-6f) return std::nullopt;
  const float t = (-1 - r.origin.z) / r.direction.z;
  if (!(t > 0)) return std::nullopt;
  return r.origin + r.direction * t;
}

/// The editor camera's object and its Camera, which the editor view always has.
eng::Object& ViewOf(const Maptools& holder, const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
  return eng::Wired(holder.maptoolCamera.Get(), "the editor camera (Maptools::maptoolCamera)", file, line);
}
eng::Camera& CameraOf(const Maptools& holder, const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
  return eng::Wired(ViewOf(holder, file, line).GetComponent<eng::Camera>(), "the editor camera's Camera", file, line);
}

/// Places a UI element of the overlay over the screen rectangle (x0, y0)-(x1, y1), in pixels.
void PlaceOnScreen(eng::Object& element, float scale, float x0, float y0, float x1, float y1) {
  auto* rect = element.GetComponent<eng::RectTransform>();
  if (!rect || !(scale > 0)) return;
  rect->SetAnchors({0, 0}, {0, 0});
  rect->pivot = {0, 0};
  rect->anchoredPosition = {x0 / scale, y0 / scale};
  rect->sizeDelta = {std::max(x1 - x0, 1.0f) / scale, std::max(y1 - y0, 1.0f) / scale};
}

constexpr eng::Color kGridColor{1, 1, 1, 0.22f};
constexpr eng::Color kBoxColor{1, 0.85f, 0.2f, 0.25f};
constexpr eng::Color kPickColor{1, 0.85f, 0.2f, 0.45f};
constexpr int kMaxGridLines = 80;

}  // namespace

double MaptoolsEditor::ViewCentreHeight() const {
  const eng::Camera& camera = CameraOf(*this);
  const eng::Input& input = GetWorld().GetInput();
  const float y = static_cast<float>(input.ScreenHeight()) * (fViewBottom + fViewTop) * 0.5f;
  const std::optional<eng::Vec3> p = OnWallFace(camera, {input.ScreenWidth() * 0.5f, y});
  return p ? p->y : maptoolCamera->Position().y;
}

double MaptoolsEditor::ViewHalfHeight() const {
  const eng::Camera& camera = CameraOf(*this);
  const eng::Input& input = GetWorld().GetInput();
  const float w = input.ScreenWidth() * 0.5f, h = static_cast<float>(input.ScreenHeight());
  const std::optional<eng::Vec3> top = OnWallFace(camera, {w, h * fViewTop});
  const std::optional<eng::Vec3> bottom = OnWallFace(camera, {w, h * fViewBottom});
  return top && bottom ? (top->y - bottom->y) * 0.5 : 0;
}

void MaptoolsEditor::LookAtHeight(float y) {
  eng::Object* view = &ViewOf(*this);
  // The height goes to the middle of the view between the panels.
  const eng::Vec3 p = view->Position();
  const float shift = y - static_cast<float>(ViewCentreHeight());
  view->SetPosition({p.x, std::clamp(p.y + shift, CameraHandler::BoundsY.first, CameraHandler::BoundsY.second), p.z});
}

void MaptoolsEditor::BtnFit() {
  eng::Object* view = &ViewOf(*this);
  eng::Camera* camera = &CameraOf(*this);
  const double top = std::max(WallTop(), 1.0);
  const double shown = ViewHalfHeight() * 2;
  const eng::Vec3 p = view->Position();
  const float distance = -1 - p.z;
  if (shown > 0 && distance > 0) {
    // The view's height grows with the distance: the whole wall and a tenth more.
    float wanted = static_cast<float>(distance * top * 1.1 / shown);
    const float farthest = -1 - CameraHandler::BoundsZ.first;
    if (wanted > farthest) {
      // Past the bound the view widens instead.
      const float half = camera->FieldOfView() * 0.5f * eng::kDeg2Rad;
      const float fov = 2 * std::atan(std::tan(half) * wanted / farthest) * eng::kRad2Deg;
      camera->SetFieldOfView(std::clamp(fov, CameraHandler::kMinFieldOfView, CameraHandler::kMaxFieldOfView));
      wanted = farthest;
    }
    view->SetPosition({0, p.y, std::clamp(-1 - wanted, CameraHandler::BoundsZ.first, CameraHandler::BoundsZ.second)});
  }
  LookAtHeight(static_cast<float>(top * 0.5));
  ShowStatus("FIT: the whole wall of " + Short(top) + " in view");
}

void MaptoolsEditor::HandleNavigationKeys() {
  if (IsTyping()) return;
  const eng::Input& input = GetWorld().GetInput();
  const double half = ViewHalfHeight();
  const double top = WallTop();
  const double centre = ViewCentreHeight();
  // A screen is the view between the panels, less a little that stays in sight.
  const double page = half * 2 * 0.9;
  if (input.KeyDown("PageUp")) {
    LookAtHeight(static_cast<float>(std::min(centre + page, std::max(top - half * 0.9, half))));
  } else if (input.KeyDown("PageDown")) {
    LookAtHeight(static_cast<float>(std::max(centre - page, std::min(half * 0.9, top * 0.5))));
  } else if (input.KeyDown("Home")) {
    LookAtHeight(static_cast<float>(half * 2 >= top ? top * 0.5 : top - half * 0.9));
  } else if (input.KeyDown("End")) {
    LookAtHeight(static_cast<float>(half * 2 >= top ? top * 0.5 : half * 0.9));
  }
}

bool MaptoolsEditor::HandleRulerTap() {
  eng::Object* ruler = objRuler.Get();  // a panel may have no ruler (the tests' small one)
  const eng::Input& input = GetWorld().GetInput();
  if (!ruler || !ruler->ActiveInHierarchy() || !input.PointerDown()) return false;
  bool over = false;
  for (const eng::RaycastResult& r : eng::EventSystem::Of(GetWorld()).RaycastAll(input.PointerPosition())) {
    for (eng::Object* o = r.object; o && !over; o = o->Parent()) over = o == ruler;
  }
  if (!over) return false;
  // The ruler spans the view between the panels, the ground at its foot and the wall top at its head.
  const float screen = static_cast<float>(input.ScreenHeight());
  const float f = (input.PointerPosition().y / screen - fViewBottom) / (fViewTop - fViewBottom);
  const double height = std::clamp(static_cast<double>(f), 0.0, 1.0) * WallTop();
  LookAtHeight(static_cast<float>(height));
  ShowStatus("went to height " + OneDecimal(height));
  return true;
}

void MaptoolsEditor::UpdateRuler() {
  eng::Object* ruler = objRuler.Get();
  if (!ruler) return;  // a panel may have no ruler (the tests' small one)
  const double top = WallTop();
  if (top != fRulerTop) {
    fRulerTop = top;
    for (auto& mark : ltRulerMarks) GetWorld().Destroy(mark.Get());
    ltRulerMarks.clear();
    // Marks every 50 units, every 100 on a wall past 500; the wall top labelled too.
    const double step = top > 500 ? 100 : 50;
    std::vector<double> heights;
    for (double h = 0; h < top - step * 0.4; h += step) heights.push_back(h);
    heights.push_back(top);
    for (double h : heights) {
      const float f = static_cast<float>(h / std::max(top, 1.0));
      eng::Object* mark = SceneUi::Element(GetWorld(), ruler, "Mark" + Short(h), {{0, f}, {0, 0}, {72, 22}, {0, 0.5f}});
      SceneUi::Panel(GetWorld(), mark, "Tick", {{0, 0.5f}, {0, 0}, {14, 2}, {0, 0.5f}}, {1, 1, 1, 0.9f})->raycastTarget =
          false;
      SceneUi::Text(GetWorld(), mark, "Height", {{0, 0.5f}, {16, 0}, {56, 22}, {0, 0.5f}}, Short(h), 18, {1, 1, 1, 1},
                    eng::TextAnchor::MiddleLeft, false);
      ltRulerMarks.emplace_back(mark);
    }
    if (!objRulerView) {
      eng::Image* band = SceneUi::Panel(GetWorld(), ruler, "ViewBand", SceneUi::kFill, {1, 0.85f, 0.2f, 0.3f});
      band->raycastTarget = false;
      objRulerView = &band->GetObject();
    }
  }
  // The part of the wall in view.
  if (eng::Object* band = objRulerView.Get()) {
    auto* rect = band->GetComponent<eng::RectTransform>();
    const double centre = ViewCentreHeight(), half = ViewHalfHeight();
    const float lo = static_cast<float>(std::clamp((centre - half) / std::max(top, 1.0), 0.0, 1.0));
    const float hi = static_cast<float>(std::clamp((centre + half) / std::max(top, 1.0), 0.0, 1.0));
    rect->SetAnchors({0, lo}, {1, std::max(hi, lo)});
    rect->sizeDelta = {0, 0};
    rect->anchoredPosition = {0, 0};
  }
}

void MaptoolsEditor::KeepWallOutOfFog(bool editorView) {
  eng::RenderSystem* render = eng::RenderSystem::Of(GetWorld());
  if (!render) return;  // a headless world draws nothing
  eng::RenderSettings& settings = render->Settings();
  if (fFogDensity < 0) fFogDensity = settings.fFogDensity;
  const eng::Object* view = maptoolCamera.Get();
  // Seen from afar (FIT, a zoom out), the wall keeps the haze it has from the editor's first
  // place; the play view gets the scene's own fog back.
  const float distance = view ? -1 - view->Position().z : 0;
  constexpr float kFirstDistance = 69;
  settings.fFogDensity = editorView && distance > kFirstDistance ? fFogDensity * kFirstDistance / distance : fFogDensity;
}

void MaptoolsEditor::UpdateOverlay() {
  KeepWallOutOfFog(true);
  UpdateRuler();
  eng::Object* overlay = objOverlay.Get();
  if (!overlay) return;  // a panel may have no overlay (the tests' small one)
  const eng::Camera* camera = &CameraOf(*this);
  const eng::Canvas* canvas = eng::Canvas::RootOf(*overlay);
  const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
  std::size_t used = bSnap ? DrawSnapGrid(*camera, *overlay, scale) : 0;
  if (bBoxing) {
    const eng::Vec2 p = GetWorld().GetInput().PointerPosition();
    eng::Object& o = GridLine(*overlay, used++);
    o.SetActive(true);
    if (auto* image = o.GetComponent<eng::Image>()) image->color = kBoxColor;
    PlaceOnScreen(o, scale, std::min(vBoxFrom.x, p.x), std::min(vBoxFrom.y, p.y), std::max(vBoxFrom.x, p.x),
                  std::max(vBoxFrom.y, p.y));
  }
  for (std::size_t k = 0; k < ltGridLines.size(); ++k) {
    eng::Object* o = ltGridLines[k].Get();
    if (!o) continue;
    if (k >= used) o->SetActive(false);
    if (auto* image = o->GetComponent<eng::Image>(); image && !(bBoxing && k + 1 == used)) image->color = kGridColor;
  }
  UpdateMarks(*camera, *overlay, scale);
}

eng::Object& MaptoolsEditor::GridLine(eng::Object& overlay, std::size_t k) {
  while (ltGridLines.size() <= k) {
    eng::Image* image = SceneUi::Panel(GetWorld(), &overlay, "GridLine", SceneUi::kFill, kGridColor);
    image->raycastTarget = false;
    ltGridLines.emplace_back(&image->GetObject());
  }
  return *ltGridLines[k].Get();
}

std::size_t MaptoolsEditor::DrawSnapGrid(const eng::Camera& camera, eng::Object& overlay, float scale) {
  // The grid of the snapping step on the wall; where its lines would crowd, every second
  // (fourth...) line is drawn.
  double step = fSnapStep;
  if (const std::optional<double> typed = ParseDecimal(FieldText(inputSnapStep)); typed && *typed > 0) step = *typed;
  const double lane = LaneX(), top = WallTop();
  const double centre = ViewCentreHeight(), half = ViewHalfHeight() * 1.6;
  const eng::Vec3 a = camera.WorldToScreenPoint({0, static_cast<float>(centre), -1});
  const eng::Vec3 b = camera.WorldToScreenPoint({static_cast<float>(step), static_cast<float>(centre), -1});
  if (!(step > 0 && a.z > 0)) return 0;
  while (std::abs(b.x - a.x) * (step / std::max(fSnapStep, 1e-9)) < 8 && step < 1e4) step *= 2;
  const eng::Vec3 bottom = camera.WorldToScreenPoint({0, static_cast<float>(std::max(0.0, centre - half)), -1});
  const eng::Vec3 upper = camera.WorldToScreenPoint({0, static_cast<float>(std::min(top, centre + half)), -1});
  const eng::Vec3 left = camera.WorldToScreenPoint({static_cast<float>(-lane), 0, -1});
  const eng::Vec3 right = camera.WorldToScreenPoint({static_cast<float>(lane), 0, -1});
  std::size_t used = 0;
  for (double x = std::ceil(-lane / step) * step; x <= lane + 1e-9 && used < kMaxGridLines; x += step) {
    const float sx = camera.WorldToScreenPoint({static_cast<float>(x), 0, -1}).x;
    eng::Object& o = GridLine(overlay, used++);
    o.SetActive(true);
    PlaceOnScreen(o, scale, sx - 0.5f, bottom.y, sx + 0.5f, upper.y);
  }
  const double y0 = std::ceil(std::max(0.0, centre - half) / step) * step;
  for (double y = y0; y <= std::min(top, centre + half) + 1e-9 && used < kMaxGridLines; y += step) {
    const float sy = camera.WorldToScreenPoint({0, static_cast<float>(y), -1}).y;
    eng::Object& o = GridLine(overlay, used++);
    o.SetActive(true);
    PlaceOnScreen(o, scale, left.x, sy - 0.5f, right.x, sy + 0.5f);
  }
  return used;
}

void MaptoolsEditor::UpdateMarks(const eng::Camera& camera, eng::Object& overlay, float scale) {
  eng::World& world = GetWorld();
  // A frame around each picked obstacle's origin.
  std::size_t marks = 0;
  for (eng::Object* o : PickedObjects()) {
    const eng::Vec3 p = camera.WorldToScreenPoint(o->Position());
    if (!(p.z > 0)) continue;
    if (ltPickMarks.size() <= marks) {
      eng::Image* image = SceneUi::Panel(world, &overlay, "PickMark", SceneUi::kFill, kPickColor);
      image->raycastTarget = false;
      ltPickMarks.emplace_back(&image->GetObject());
    }
    eng::Object* mark = ltPickMarks[marks++].Get();
    if (!mark) continue;
    mark->SetActive(true);
    constexpr float kHalf = 22;  // pixels
    PlaceOnScreen(*mark, scale, p.x - kHalf, p.y - kHalf, p.x + kHalf, p.y + kHalf);
  }
  for (std::size_t k = marks; k < ltPickMarks.size(); ++k) {
    if (eng::Object* mark = ltPickMarks[k].Get()) mark->SetActive(false);
  }

  // Heights along the lane's left edge, as far apart as keeps them readable.
  const double lane = LaneX(), top = WallTop();
  const double centre = ViewCentreHeight(), half = ViewHalfHeight();
  const float perUnit = std::abs(camera.WorldToScreenPoint({0, 1, -1}).y - camera.WorldToScreenPoint({0, 0, -1}).y);
  double step = 5;
  for (double s : {5.0, 10.0, 25.0, 50.0, 100.0, 250.0}) {
    step = s;
    if (perUnit * s >= 48) break;
  }
  std::size_t labels = 0;
  if (half > 0 && perUnit > 0) {
    for (double h = std::ceil(std::max(0.0, centre - half) / step) * step; h <= std::min(top, centre + half);
         h += step) {
      const eng::Vec3 p = camera.WorldToScreenPoint({static_cast<float>(-lane), static_cast<float>(h), -1});
      if (!(p.z > 0)) continue;
      if (ltHeightLabels.size() <= labels) {
        eng::Object* mark = SceneUi::Element(world, &overlay, "HeightMark", SceneUi::kFill);
        SceneUi::Panel(world, mark, "Tick", {{1, 0.5f}, {0, 0}, {10, 2}, {1, 0.5f}}, {1, 1, 1, 0.8f})->raycastTarget = false;
        SceneUi::Text(world, mark, "Height", {{0, 0.5f}, {0, 0}, {60, 22}, {0, 0.5f}}, "", 18, {1, 1, 1, 0.9f},
                      eng::TextAnchor::MiddleRight, true);
        ltHeightLabels.emplace_back(mark);
      }
      eng::Object* mark = ltHeightLabels[labels++].Get();
      if (!mark) continue;
      mark->SetActive(true);
      PlaceOnScreen(*mark, scale, p.x - 74 * scale, p.y - 11 * scale, p.x, p.y + 11 * scale);
      if (auto* label = mark->GetComponentInChildren<eng::Label>()) label->text = Short(h);
    }
  }
  for (std::size_t k = labels; k < ltHeightLabels.size(); ++k) {
    if (eng::Object* mark = ltHeightLabels[k].Get()) mark->SetActive(false);
  }
}

void MaptoolsEditor::RefreshFields() {
  // The wall's height as the stage has it; the fields of a picked obstacle start empty.
  if (eng::InputField* field = inputWallHeight.Get()) field->SetTextWithoutNotify(Short(WallTop()));
  for (const eng::Ref<eng::InputField>* ref : {&inputObstaclePosX, &inputObstacleHeight, &inputSawWidth}) {
    if (eng::InputField* field = ref->Get()) field->SetTextWithoutNotify("");
  }
  Show(txtPosX, "-");
  Show(txtHeight, "-");
}

void MaptoolsEditor::ShowRefused(const std::string& what, const std::string& character) {
  ShowStatus("refused '" + character + "' in " + what + ": it takes a number (digits, one '.', a '-' in front)");
}
