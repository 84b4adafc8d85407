/*
 * Draws the log overlay as a panel of the GUI system. OnCreate registers a panel whose condition
 * is tested in each pass before OnGUI runs, and OnDestroy removes it by the id kept in panelId_.
 * Layout is separate from drawing: the area stays empty until SetGUIArea has found a camera
 * viewport.
 */
#include "framework/console/DebugLogSystem.h"

#include "engine/device/Device.h"
#include "engine/gui/GuiSystem.h"
#include "engine/scene/World.h"
#include "framework/console/ImGuiConsoleGui.h"

namespace Tallwick::EasterEgg {

void DebugLogSystem::OnCreate() {
  Singleton<DebugLogSystem>::OnCreate();
  showDebugLog = false;
  panelId_ = AddConsolePanel(GetWorld(), *this, "##DebugLog",
                             [](const DebugLogSystem& self) { return self.showDebugLog && self.IsActiveAndEnabled(); });
}

void DebugLogSystem::OnDestroy() {
  if (eng::GuiSystem* gui = GetWorld().GetSystem<eng::GuiSystem>()) gui->RemovePanel(panelId_);
}

void DebugLogSystem::SetGUIArea() { layout_.UpdateForMainCamera(GetWorld()); }

void DebugLogSystem::OnGUI(ConsoleGui& gui) {
  if (!showDebugLog) return;
  // AddButton draws through gui_, which is set only for this pass.
  gui_ = &gui;
  gui.BeginArea(layout_._guiArea, layout_._guiMatrix, customSkin);
  gui.BeginHorizontal(true);
  // A press flips the flag mid-pass, yet the pass runs to its end, so each Begin call still gets
  // its End.
  AddButton("CLOSE", [this] { HideDebugLog(); });
  gui.EndHorizontal();
  gui.BeginScrollView(_msgScrollPosition, 720, static_cast<float>(eng::Device::Of(GetWorld()).ScreenHeight()));
  for (auto log = logs.rbegin(); log != logs.rend(); ++log) gui.Label(*log, customSkin.label);
  gui.EndScrollView();
  gui.EndArea();
  gui_ = nullptr;
}

void DebugLogSystem::AddButton(const std::string& title, const std::function<void()>& onClick) {
  ConsoleButton(gui_, title, onClick);
}

}  // namespace Tallwick::EasterEgg
