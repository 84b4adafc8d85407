#pragma once
/// An overlay listing plain log texts, newest on top.

#include <functional>
#include <string>
#include <vector>

#include "framework/console/ConsoleGui.h"
#include "framework/utility/Singleton.h"

namespace Tallwick::EasterEgg {

/// The log overlay the console hands over to: shown while `showDebugLog` is set, with a
/// "CLOSE" button. Kept across scene loads.
class DebugLogSystem : public Utility::Singleton<DebugLogSystem> {
 public:
  std::vector<std::string> logs;  // oldest first
  GuiSkin customSkin;
  bool showDebugLog = false;

  /// Appends `msg` to the logs.
  void AddLog(std::string msg) { logs.push_back(std::move(msg)); }
  /// Lays the overlay out for the main camera's viewport (nothing when it is unchanged).
  void SetGUIArea();
  /// Flips `showDebugLog`.
  virtual void HideDebugLog() { showDebugLog = !showDebugLog; }

  /// Kept alive; hidden; its drawing joins the GUI system's panels.
  void OnCreate() override;
  void OnDestroy() override;
  /// One pass of the overlay's drawing (nothing while hidden).
  void OnGUI(ConsoleGui& gui);

  const GuiLayout& Layout() const { return layout_; }

 protected:
  /// A button labelled `title` that calls `onClick` when pressed.
  void AddButton(const std::string& title, const std::function<void()>& onClick);

 private:
  GuiLayout layout_;
  eng::Vec2 _msgScrollPosition{};
  ConsoleGui* gui_ = nullptr;
  int panelId_ = -1;
};

}  // namespace Tallwick::EasterEgg
