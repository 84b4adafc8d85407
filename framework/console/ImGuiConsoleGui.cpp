/*
 * Translates the console's calls, given in console units, into ImGui items inside one window.
 * BeginArea fixes the scale and opens the window, and sizes are converted with that scale until
 * EndArea closes it. A stack of groups records whether items run sideways or downwards; each
 * method that adds an item calls NextItem first, so neighbours in a row are joined. Begin and End
 * calls must nest properly, since they move both this stack and ImGui's own.
 */
#include "framework/console/ImGuiConsoleGui.h"

#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <utility>

namespace Tallwick::EasterEgg {
namespace {

ImVec4 ToImGui(const eng::Color& c) { return ImVec4(c.r, c.g, c.b, c.a); }

}  // namespace

ImGuiConsoleGui::ImGuiConsoleGui(const eng::GuiScreenMapping& mapping, std::string id)
    : mapping_(mapping), id_(std::move(id)) {}

void ImGuiConsoleGui::BeginArea(const GuiRect& area, const GuiMatrix& matrix, const GuiSkin& skin) {
  const float s = matrix.scale.x;
  // With a scale of 2 and 1.5 points per pixel, one unit is 3 points, so a width of 100 becomes
  // 300.
  pointsPerUnit_ = s * mapping_.fPointsPerPixel;
  // The translation is already in screen pixels, so only the area's offset is scaled: left edge
  // 100, translation 10, x 20, scale 2 and 0.5 points per pixel give 100 + (10 + 40) * 0.5 = 125.
  const ImVec2 at(mapping_.fLeft + (matrix.translation.x + area.x * s) * mapping_.fPointsPerPixel,
                  mapping_.fTop + (matrix.translation.y + area.y * s) * mapping_.fPointsPerPixel);
  // Position and size apply to the next window begun, so both must be set before Begin.
  ImGui::SetNextWindowPos(at);
  ImGui::SetNextWindowSize(ImVec2(Points(area.width), Points(area.height)));
  ImGui::PushStyleColor(ImGuiCol_WindowBg, ToImGui(skin.box));
  ImGui::PushStyleColor(ImGuiCol_ChildBg, ToImGui(skin.box));
  ImGui::PushStyleColor(ImGuiCol_Button, ToImGui(skin.button));
  ImGui::PushStyleColor(ImGuiCol_FrameBg, ToImGui(skin.field));
  ImGui::PushStyleColor(ImGuiCol_Text, ToImGui(skin.label.color));
  // Must equal the number of pushes above, because EndArea pops this many.
  styleColors_ = 5;
  ImGui::Begin(id_.c_str(), nullptr,
               ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                   ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoScrollbar);
  const ImFont* font = ImGui::GetFont();
  // Scales the font to the skin's size: 30 points wanted from a 15 point font give 2. The size
  // test avoids a division by zero.
  if (font && font->FontSize > 0) ImGui::SetWindowFontScale(Points(skin.fontSize) / font->FontSize);
  groups_.assign(1, Group{false, true});
  // Numbering restarts with each area, so the same sequence of scroll views gets the same ids,
  // under which ImGui keeps their offsets between frames.
  scrollCount_ = 0;
}

void ImGuiConsoleGui::EndArea() {
  ImGui::End();
  ImGui::PopStyleColor(styleColors_);
  styleColors_ = 0;
  groups_.clear();
}

void ImGuiConsoleGui::NextItem() {
  if (groups_.empty()) return;
  Group& group = groups_.back();
  // The first item of a row has no neighbour in it, so it must not be joined to what came before.
  if (group.horizontal && !group.first) ImGui::SameLine();
  group.first = false;
}

void ImGuiConsoleGui::BeginGroup(bool horizontal) {
  // Runs before the push, so that the new group is itself placed as an item of the enclosing one.
  NextItem();
  ImGui::BeginGroup();
  groups_.push_back({horizontal, true});
}

void ImGuiConsoleGui::EndGroup() {
  if (groups_.size() > 1) groups_.pop_back();
  ImGui::EndGroup();
}

void ImGuiConsoleGui::Space(float units) {
  NextItem();
  // The gap runs along the group's direction and is one point thick across it.
  const bool horizontal = !groups_.empty() && groups_.back().horizontal;
  ImGui::Dummy(horizontal ? ImVec2(Points(units), 1) : ImVec2(1, Points(units)));
}

void ImGuiConsoleGui::Label(std::string_view text, const GuiLabelStyle& style, float width) {
  NextItem();
  ImGui::PushStyleColor(ImGuiCol_Text, ToImGui(style.color));
  // A string_view need not end in a null character, which ImGui expects here.
  const std::string owned(text);
  if (width > 0) {
    ImGui::TextUnformatted(owned.c_str());
    const float used = ImGui::GetItemRectSize().x;
    // Fills the rest of the column: 60 points of text in a width of 100 get a 40 point filler.
    // Longer text is not cut and takes the room it needs.
    if (Points(width) > used) {
      ImGui::SameLine(0, 0);
      ImGui::Dummy(ImVec2(Points(width) - used, 1));
    }
  } else {
    // Zero wraps at the right edge of the window.
    ImGui::PushTextWrapPos(0);
    ImGui::TextUnformatted(owned.c_str());
    ImGui::PopTextWrapPos();
  }
  ImGui::PopStyleColor();
}

void ImGuiConsoleGui::TextField(std::string& text, float width) {
  NextItem();
  ImGui::SetNextItemWidth(Points(width));
  // ImGui uses the part after "##" for the id without drawing it.
  const std::string label = "##" + id_ + "field";
  // While the field has the keyboard focus ImGui edits a copy of its own and writes it over the
  // text each frame, so a text set from outside since the last frame (an input script's) would
  // be lost: the field then gives up the focus and shows the new text.
  const ImGuiID widget = ImGui::GetID(label.c_str());
  if (ImGui::GetActiveID() == widget) {
    const ImGuiInputTextState* state = ImGui::GetInputTextState(widget);
    if (state && state->TextAIsValid && state->TextA.Data && text != state->TextA.Data) ImGui::ClearActiveID();
  }
  ImGui::InputText(label.c_str(), &text);
}

bool ImGuiConsoleGui::Button(std::string_view title) {
  NextItem();
  const bool horizontal = !groups_.empty() && groups_.back().horizontal;
  const std::string label(title);
  // In a row a button fits its title; elsewhere the tiny negative width stretches it to the right
  // edge.
  return ImGui::Button(label.c_str(), horizontal ? ImVec2(0, 0) : ImVec2(-FLT_MIN, 0));
}

void ImGuiConsoleGui::BeginScrollView(eng::Vec2& position, float width, float height) {
  NextItem();
  // ImGui reads a zero height as all the remaining space, hence the minimum of one unit.
  ImGui::BeginChild((id_ + "scroll" + std::to_string(scrollCount_++)).c_str(),
                    ImVec2(Points(width), Points(std::max(height, 1.0f))), true);
  // Only the address is kept, so the caller's vector must live until EndScrollView writes to it.
  scrolls_.push_back(&position);
  groups_.push_back({false, true});
}

void ImGuiConsoleGui::EndScrollView() {
  // The offset has to be read before EndChild, while the scroll view is still the current window.
  if (!scrolls_.empty()) {
    *scrolls_.back() = {ImGui::GetScrollX() / pointsPerUnit_, ImGui::GetScrollY() / pointsPerUnit_};
    scrolls_.pop_back();
  }
  if (groups_.size() > 1) groups_.pop_back();
  ImGui::EndChild();
}

}  // namespace Tallwick::EasterEgg
