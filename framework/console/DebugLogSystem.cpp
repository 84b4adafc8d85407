#include "framework/console/DebugLogSystem.h"

#include "engine/device/Device.h"
#include "engine/gui/GuiSystem.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "framework/console/ImGuiConsoleGui.h"

namespace Tallwick::EasterEgg {

void DebugLogSystem::OnCreate() {
  Singleton<DebugLogSystem>::OnCreate();
  showDebugLog = false;
  const eng::Ref<DebugLogSystem> self(this);
  eng::World& world = GetWorld();
  panelId_ = eng::GuiSystem::Of(world).AddPanel([self, &world] {
    DebugLogSystem* logs = self.Get();
    if (!logs || !logs->showDebugLog || !logs->IsActiveAndEnabled()) return;
    ImGuiConsoleGui gui(eng::GuiSystem::Of(world).ScreenMapping(), "##DebugLog");
    logs->OnGUI(gui);
  });
}

void DebugLogSystem::OnDestroy() {
  if (eng::GuiSystem* gui = GetWorld().GetSystem<eng::GuiSystem>()) gui->RemovePanel(panelId_);
}

void DebugLogSystem::SetGUIArea() {
  const eng::Camera* camera = eng::Camera::Main(GetWorld());
  if (!camera) return;
  const eng::Device& device = eng::Device::Of(GetWorld());
  layout_.Update(camera->Rect(), static_cast<float>(device.ScreenWidth()), static_cast<float>(device.ScreenHeight()));
}

void DebugLogSystem::OnGUI(ConsoleGui& gui) {
  if (!showDebugLog) return;
  gui_ = &gui;
  gui.BeginArea(layout_._guiArea, layout_._guiMatrix, customSkin);
  gui.BeginHorizontal(true);
  AddButton("CLOSE", [this] { HideDebugLog(); });
  gui.EndHorizontal();
  gui.BeginScrollView(_msgScrollPosition, 720, static_cast<float>(eng::Device::Of(GetWorld()).ScreenHeight()));
  for (auto log = logs.rbegin(); log != logs.rend(); ++log) gui.Label(*log, customSkin.label);
  gui.EndScrollView();
  gui.EndArea();
  gui_ = nullptr;
}

void DebugLogSystem::AddButton(const std::string& title, const std::function<void()>& onClick) {
  if (gui_ && gui_->Button(title) && onClick) onClick();
}

}  // namespace Tallwick::EasterEgg
