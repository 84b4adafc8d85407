#pragma once
/// Small builders of user-interface elements for the scene's canvases: every element is a scene
/// object on the layer "UI" with a rectangle laid out by anchors, position and size in reference
/// pixels of the 750 x 1334 portrait screen.

#include <optional>
#include <string>

#include "engine/core/Math.h"
#include "engine/ui/TextAnchor.h"

namespace eng {
class Button;
class Image;
class InputField;
class Label;
class Object;
class Slider;
class World;
}  // namespace eng

/// Element builders.
class SceneUi {
 public:
  /// Where an element lies in its parent: `anchor` is a point of the parent (0..1 from its
  /// bottom-left), `pos` the offset of the element's pivot from it, `size` its width and height.
  struct Box {
    eng::Vec2 anchor{0.5f, 0.5f};
    eng::Vec2 pos{0, 0};
    eng::Vec2 size{100, 100};
    eng::Vec2 pivot{0.5f, 0.5f};
  };

  /// A box that fills its parent.
  static constexpr Box kFill{{-1, -1}, {0, 0}, {0, 0}, {0.5f, 0.5f}};
  /// A box of `size` at `pos` from the top centre of the parent (y grows downwards).
  static Box FromTop(float x, float yDown, float width, float height);
  /// A box at `pos` from the centre of the parent.
  static Box FromCenter(float x, float y, float width, float height);
  /// A box at `pos` from the parent's top-left corner, its own top-left corner there.
  static Box FromTopLeft(float x, float yDown, float width, float height);

  /// A bare element (a group).
  static eng::Object* Element(eng::World& world, eng::Object* parent, std::string name, const Box& box);
  /// A coloured rectangle (a panel, a bar, a marker).
  static eng::Image* Panel(eng::World& world, eng::Object* parent, std::string name, const Box& box, eng::Color color);
  /// A symbol drawn as a sprite's glyphs (an icon).
  static eng::Image* Icon(eng::World& world, eng::Object* parent, std::string name, const Box& box,
                          std::string glyphs, eng::Color color);
  /// A text that lets the pointer through.
  static eng::Label* Text(eng::World& world, eng::Object* parent, std::string name, const Box& box, std::string text,
                          float fontSize, eng::Color color, eng::TextAnchor alignment = eng::TextAnchor::MiddleCenter,
                          bool outline = true);
  /// A button with a caption; `handler` (and `arg`) name the game operation it calls.
  static eng::Button* Button(eng::World& world, eng::Object* parent, std::string name, const Box& box,
                             std::string caption, float fontSize, eng::Color color, eng::Color textColor,
                             std::string handler, std::optional<std::string> arg = std::nullopt);
  /// An input field over a light background, found by scripts through `fieldName`.
  static eng::InputField* Input(eng::World& world, eng::Object* parent, std::string fieldName, const Box& box,
                                std::string placeholder, bool numeric, bool wholeNumbers);
  /// A horizontal gauge: a dark bar whose FIRST child is the fill image (a horizontal fill).
  static eng::Object* Gauge(eng::World& world, eng::Object* parent, std::string name, const Box& box,
                            eng::Color fillColor, eng::Image** fill = nullptr);
  /// A horizontal slider of range `min`..`max` with a fill and a handle, bound to `handler`.
  static eng::Slider* Slider(eng::World& world, eng::Object* parent, std::string name, const Box& box, float min,
                             float max, float value, std::string handler);
};
