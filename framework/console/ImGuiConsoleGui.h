#pragma once
/// The console's drawing with Dear ImGui, inside a panel of the GUI system.

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/gui/GuiSystem.h"
#include "engine/scene/World.h"
#include "framework/console/ConsoleGui.h"

namespace Tallwick::EasterEgg {

/// Draws the console's calls as one borderless ImGui window over the game screen. Used inside a
/// GuiSystem panel, for one pass.
class ImGuiConsoleGui : public ConsoleGui {
 public:
  /// `mapping` places the game screen in ImGui's coordinates; `id` names the window.
  ImGuiConsoleGui(const eng::GuiScreenMapping& mapping, std::string id);

  void BeginArea(const GuiRect& area, const GuiMatrix& matrix, const GuiSkin& skin) override;
  void EndArea() override;
  void BeginHorizontal(bool) override { BeginGroup(true); }
  void EndHorizontal() override { EndGroup(); }
  void BeginVertical() override { BeginGroup(false); }
  void EndVertical() override { EndGroup(); }
  void Space(float units) override;
  void Label(std::string_view text, const GuiLabelStyle& style, float width) override;
  void TextField(std::string& text, float width) override;
  bool Button(std::string_view title) override;
  void BeginScrollView(eng::Vec2& position, float width, float height) override;
  void EndScrollView() override;

 private:
  struct Group {
    bool horizontal = false;
    bool first = true;
  };
  // Opens an ImGui group whose items go side by side (`horizontal`) or one under another.
  void BeginGroup(bool horizontal);
  // Closes the innermost group (the area's own outer group stays).
  void EndGroup();
  // Keeps the next item beside the previous one inside a horizontal group.
  void NextItem();
  float Points(float units) const { return units * pointsPerUnit_; }

  eng::GuiScreenMapping mapping_;
  std::string id_;
  float pointsPerUnit_ = 1;
  int styleColors_ = 0;
  std::vector<Group> groups_;
  std::vector<eng::Vec2*> scrolls_;
  int scrollCount_ = 0;
};

/// Adds a panel to the GUI system of `world` that, in every pass in which `owner` still exists
/// and `shown(owner)` holds, draws it through its `OnGUI` in an ImGuiConsoleGui window named
/// `id`. Returns the panel's id.
template <class Owner, class Shown>
int AddConsolePanel(eng::World& world, Owner& owner, std::string id, Shown shown) {
  const eng::Ref<Owner> self(&owner);
  return eng::GuiSystem::Of(world).AddPanel([self, &world, id = std::move(id), shown] {
    Owner* drawn = self.Get();
    if (!drawn || !shown(*drawn)) return;
    ImGuiConsoleGui gui(eng::GuiSystem::Of(world).ScreenMapping(), id);
    drawn->OnGUI(gui);
  });
}

}  // namespace Tallwick::EasterEgg
