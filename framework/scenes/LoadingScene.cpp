#include "framework/scenes/LoadingScene.h"

#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "framework/scenes/SceneManager.h"

namespace Tallwick {
namespace {

constexpr int kUiLayer = 5;

eng::Object* Element(eng::World& w, eng::Object* parent, const char* name, eng::Vec2 anchor, eng::Vec2 at, eng::Vec2 size) {
  eng::Object* o = w.CreateObject(name, parent);
  o->SetLayer(kUiLayer);
  auto* rect = o->AddComponent<eng::RectTransform>();
  rect->SetAnchors(anchor, anchor);
  rect->anchoredPosition = at;
  rect->sizeDelta = size;
  return o;
}

void BuildLoadingScene(eng::World& w) {
  w.CreateObject("Loading Camera")->AddComponent<eng::Camera>();
  eng::Object* canvas = w.CreateObject("CanvasLoading");
  canvas->SetLayer(kUiLayer);
  canvas->AddComponent<eng::CanvasScaler>();
  canvas->AddComponent<eng::Canvas>();

  eng::Object* back = Element(w, canvas, "Background", {0.5f, 0.5f}, {0, 0}, {0, 0});
  back->GetComponent<eng::RectTransform>()->Stretch();
  back->AddComponent<eng::Image>()->color = eng::Color::Hex(0x263238);

  auto* label = Element(w, canvas, "TxtLoading", {0.5f, 0}, {0, 260}, {600, 80})->AddComponent<eng::Label>();
  label->text = "Loading";
  label->fontSize = 52;
  label->alignment = eng::TextAnchor::MiddleCenter;
  label->color = eng::Color::Hex(0xECEFF1);

  eng::Object* frame = Element(w, canvas, "ProgressFrame", {0.5f, 0}, {0, 180}, {600, 36});
  frame->AddComponent<eng::Image>()->color = eng::Color::Hex(0x455A64);
  eng::Object* fill = Element(w, frame, "ProgressBar", {0.5f, 0.5f}, {0, 0}, {0, 0});
  fill->GetComponent<eng::RectTransform>()->Stretch();
  auto* bar = fill->AddComponent<eng::Image>();
  bar->color = eng::Color::Hex(0xFFB300);
  bar->type = eng::ImageType::Filled;
  bar->fillMethod = eng::FillMethod::Horizontal;
  bar->SetFillAmount(0);
  fill->AddComponent<LoadingProgressBar>();
}

}  // namespace

void LoadingProgressBar::OnCreate() {
  if (SceneManager* manager = SceneManager::Instance()) manager->SetLoadingProgressBar(GetComponent<eng::Image>());
}

void RegisterLoadingScene(eng::World& world) { world.RegisterScene(SceneManager::kLoadingScene, BuildLoadingScene); }

}  // namespace Tallwick
