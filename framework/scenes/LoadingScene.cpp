/*
 * Builds in code the screen shown between two scenes, a camera plus a UI canvas, and connects its
 * progress bar to the scene manager. RegisterLoadingScene gives the world the builder under the
 * loading scene's name. Once the builder has run, LoadingProgressBar has passed on its image, and
 * SceneManager moves the fill from then on.
 */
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

void BuildLoadingScene(eng::World& w) {
  w.CreateObject("Loading Camera")->AddComponent<eng::Camera>();
  eng::Object* canvas = w.CreateObject("CanvasLoading");
  canvas->SetLayer(eng::World::NameToLayer("UI"));
  canvas->AddComponent<eng::CanvasScaler>();
  canvas->AddComponent<eng::Canvas>();

  eng::Object* back = eng::CreateUiElement(w, canvas, "Background", {0.5f, 0.5f}, {0, 0}, {0, 0});
  back->GetComponent<eng::RectTransform>()->Stretch();
  back->AddComponent<eng::Image>()->color = eng::Color::Hex(0x263238);

  auto* label = eng::CreateUiElement(w, canvas, "TxtLoading", {0.5f, 0}, {0, 260}, {600, 80})->AddComponent<eng::Label>();
  label->text = "Loading";
  label->fontSize = 52;
  label->alignment = eng::TextAnchor::MiddleCenter;
  label->color = eng::Color::Hex(0xECEFF1);

  eng::Object* frame = eng::CreateUiElement(w, canvas, "ProgressFrame", {0.5f, 0}, {0, 180}, {600, 36});
  frame->AddComponent<eng::Image>()->color = eng::Color::Hex(0x455A64);
  eng::Object* fill = eng::CreateUiElement(w, frame, "ProgressBar", {0.5f, 0.5f}, {0, 0}, {0, 0});
  fill->GetComponent<eng::RectTransform>()->Stretch();
  auto* bar = fill->AddComponent<eng::Image>();
  bar->color = eng::Color::Hex(0xFFB300);
  bar->type = eng::ImageType::Filled;
  bar->fillMethod = eng::FillMethod::Horizontal;
  // The bar starts empty because SceneManager reads the fill back and eases on from it, so another
  // starting value would show as progress already made.
  bar->SetFillAmount(0);
  // Added after the image, since its creation hook runs inside AddComponent and looks the image up
  // on this object.
  fill->AddComponent<LoadingProgressBar>();
}

}  // namespace

void LoadingProgressBar::OnCreate() {
  // Instance makes the manager when there is none yet, and gives null while the application is
  // quitting.
  if (SceneManager* manager = SceneManager::Instance()) manager->SetLoadingProgressBar(GetComponent<eng::Image>());
}

void RegisterLoadingScene(eng::World& world) { world.RegisterScene(SceneManager::kLoadingScene, BuildLoadingScene); }

}  // namespace Tallwick
