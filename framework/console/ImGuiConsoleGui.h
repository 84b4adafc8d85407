#pragma once
/// The console's drawing with Dear ImGui, inside a panel of the GUI system.

#include <string>
#include <vector>

#include "engine/gui/GuiSystem.h"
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
  void BeginHorizontal(bool box) override;
  void EndHorizontal() override;
  void BeginVertical() override;
  void EndVertical() override;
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

}  // namespace Tallwick::EasterEgg
