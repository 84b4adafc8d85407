#pragma once
/// The immediate-mode drawing the debug console is made of, laid out on a virtual page.

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/render/ViewRect.h"

namespace eng {
class World;
}

namespace Tallwick::EasterEgg {

/// A rectangle on the virtual page (x, y from the top-left, in page units).
struct GuiRect {
  float x = 0, y = 0, width = 0, height = 0;
  bool operator==(const GuiRect&) const = default;
};

/// The page-to-screen transform: screen pixels = translation + page units x scale.
struct GuiMatrix {
  eng::Vec3 translation{};
  eng::Vec3 scale{};
  bool operator==(const GuiMatrix&) const = default;
};

/// The style of a text.
struct GuiLabelStyle {
  eng::Color color{0.92f, 0.92f, 0.92f, 1};
};

/// The styles of all console drawing.
struct GuiSkin {
  GuiLabelStyle label;
  eng::Color box{0.08f, 0.09f, 0.1f, 0.88f};     // the backdrop of the console's groups
  eng::Color button{0.2f, 0.36f, 0.55f, 1};
  eng::Color field{0.16f, 0.17f, 0.19f, 1};
  float fontSize = 26;                           // page units
};

/// The page layout of a console-like overlay for the main camera's viewport: a page 750 units
/// wide scaled to the viewport's width.
struct GuiLayout {
  static constexpr float kPageWidth = 750;

  eng::ViewRect _targetCamRect{0, 0, 0, 0};  // the viewport the layout was computed for
  GuiMatrix _guiMatrix;
  GuiRect _guiArea;

  /// Lays the page out for `camRect` (fractions of a `screenWidth` x `screenHeight` pixel
  /// screen); false, changing nothing, when that is the viewport already laid out for.
  bool Update(const eng::ViewRect& camRect, float screenWidth, float screenHeight);
  /// Lays the page out for the viewport of `world`'s main camera on the device screen; false,
  /// changing nothing, without a main camera or when that viewport is already laid out for.
  bool UpdateForMainCamera(eng::World& world);
};

/// The immediate-mode calls the console draws with: Dear ImGui in a window, a recorder in
/// tests. Groups lay their items out side by side (horizontal) or one under another
/// (vertical); a scroll view is a fixed-size box whose contents scroll.
class ConsoleGui {
 public:
  virtual ~ConsoleGui() = default;
  virtual void BeginArea(const GuiRect& area, const GuiMatrix& matrix, const GuiSkin& skin) = 0;
  virtual void EndArea() = 0;
  virtual void BeginHorizontal(bool box) = 0;
  virtual void EndHorizontal() = 0;
  virtual void BeginVertical() = 0;
  virtual void EndVertical() = 0;
  virtual void Space(float units) = 0;
  /// A text; `width` above 0 gives it that many units.
  virtual void Label(std::string_view text, const GuiLabelStyle& style, float width = 0) = 0;
  /// An editable one-line text field `width` units wide.
  virtual void TextField(std::string& text, float width) = 0;
  /// A button; true in the pass in which it was pressed.
  virtual bool Button(std::string_view title) = 0;
  virtual void BeginScrollView(eng::Vec2& position, float width, float height) = 0;
  virtual void EndScrollView() = 0;
};

/// A button labelled `title` drawn with `gui` (nothing without one) that calls `onClick`, when
/// set, in the pass in which it is pressed.
void ConsoleButton(ConsoleGui* gui, const std::string& title, const std::function<void()>& onClick);

}  // namespace Tallwick::EasterEgg
