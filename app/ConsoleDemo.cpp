#include "app/ConsoleDemo.h"

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "framework/console/DebugLogSystem.h"
#include "framework/console/EasterEggDemo.h"
#include "framework/console/NaFPSViewer.h"

namespace {

/// The demonstration console: a first button that hands over to the log overlay, then the
/// forty test buttons of the sample console. The messages its buttons add go to the log as
/// well, so that a headless run (a replayed session) shows what each click did.
class DemoConsole : public Tallwick::EasterEgg::EasterEggDemo {
 protected:
  void SetEasterEggButtons() override {
    AddButton("Show Debug Log", [this] { ShowDebugLog(); });
    // A click adds one message at the end; the list's former last entry stays in place (only
    // the oldest may go), so a new last entry has another address.
    const auto* last = Messages().empty() ? nullptr : &Messages().back();
    EasterEggDemo::SetEasterEggButtons();
    // The README shows this line: a replay's log says what each click did.
    if (!Messages().empty() && &Messages().back() != last) eng::Log::Info("console: " + Messages().back().second);
  }
};

eng::Label* Text(eng::World& w, eng::Object* parent, const char* name, const char* text, eng::Vec2 anchor, eng::Vec2 at,
                 float size) {
  auto* label = eng::CreateUiElement(w, parent, name, anchor, at, {700, size * 1.6f})->AddComponent<eng::Label>();
  label->text = text;
  label->fontSize = size;
  label->alignment = eng::TextAnchor::MiddleCenter;
  label->color = eng::Color::Hex(0x263238);
  return label;
}

}  // namespace

void BuildConsoleDemo(eng::World& w) {
  eng::Object* camera = w.CreateObject("Main Camera");
  camera->SetTag("MainCamera");
  camera->AddComponent<eng::Camera>();

  eng::Object* canvas = w.CreateObject("Canvas");
  canvas->SetLayer(eng::World::NameToLayer("UI"));
  canvas->AddComponent<eng::CanvasScaler>();
  canvas->AddComponent<eng::Canvas>();
  Text(w, canvas, "Hint", "Tap the top-right corner\nto open the console", {0.5f, 0.5f}, {0, 80}, 44);
  auto* fps = Text(w, canvas, "Fps", "", {0.5f, 0}, {0, 60}, 32);

  // The hidden button: a 160-unit square in the corner, made invisible by the console.
  eng::Object* hidden = eng::CreateUiElement(w, canvas, "BtnEasterEgg", {1, 1}, {-80, -80}, {160, 160});
  hidden->AddComponent<eng::Image>()->color = eng::Color::Hex(0xFFFFFF);
  hidden->AddComponent<eng::Button>()->handler = "BtnEasterEgg";

  auto* console = eng::CreateUiElement(w, canvas, "Console", {0.5f, 0.5f}, {0, 0}, {0, 0})->AddComponent<DemoConsole>();
  console->easterButton = hidden;
  w.CreateObject("FpsViewer")->AddComponent<Tallwick::EasterEgg::NaFPSViewer>()->text = fps;
  auto* logs = Tallwick::EasterEgg::DebugLogSystem::Instance();
  logs->AddLog("The log overlay lists plain texts, newest on top.");
  logs->AddLog("Open it with the console's first button, Show Debug Log; CLOSE hides it.");
}
