/*
 * Builds canvas elements in steps: Element makes the object, puts it on a layer and lays out its
 * rectangle, Panel adds a coloured image to one, and the richer widgets are put together from
 * those two. The box helpers turn simple coordinates into the anchors, offset and pivot that
 * Element applies, while the negative anchor of kFill asks it to stretch instead. Widgets add
 * their children under the object they have just made. Nothing is remembered between calls, so
 * callers keep the returned pointers for later changes.
 */
#include "game/scene/SceneUi.h"

#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "game/scene/ScenePalette.h"

namespace {

int UiLayer() { return eng::World::NameToLayer("UI"); }

}  // namespace

// The sign of yDown is flipped because anchored offsets grow upwards. With a height of 50, a yDown
// of 100 puts the centre 100 below the parent's top edge, so the box spans 75 to 125.
SceneUi::Box SceneUi::FromTop(float x, float yDown, float width, float height) {
  return {{0.5f, 1}, {x, -yDown}, {width, height}, {0.5f, 0.5f}};
}
SceneUi::Box SceneUi::FromCenter(float x, float y, float width, float height) {
  return {{0.5f, 0.5f}, {x, y}, {width, height}, {0.5f, 0.5f}};
}
// Anchor and pivot are both the top-left corner, so x and yDown are the exact gaps to the parent's
// edges whatever the size is.
SceneUi::Box SceneUi::FromTopLeft(float x, float yDown, float width, float height) {
  return {{0, 1}, {x, -yDown}, {width, height}, {0, 1}};
}

eng::Object* SceneUi::Element(eng::World& world, eng::Object* parent, std::string name, const Box& box) {
  eng::Object* o = world.CreateObject(std::move(name), parent);
  const int layer = UiLayer();
  // A negative lookup result falls back to layer 5.
  o->SetLayer(layer >= 0 ? layer : 5);
  auto* rect = o->AddComponent<eng::RectTransform>();
  // Only anchor.x is tested for the fill case; the box's offset, size and pivot are then not read.
  if (box.anchor.x < 0) {
    rect->Stretch();
  } else {
    // With both anchors on one point, sizeDelta is the element's own size and does not follow the
    // parent's.
    rect->SetAnchors(box.anchor, box.anchor);
    rect->anchoredPosition = box.pos;
    rect->sizeDelta = box.size;
    rect->pivot = box.pivot;
  }
  return o;
}

eng::Image* SceneUi::Panel(eng::World& world, eng::Object* parent, std::string name, const Box& box, eng::Color color) {
  auto* image = Element(world, parent, std::move(name), box)->AddComponent<eng::Image>();
  image->color = color;
  return image;
}

eng::Image* SceneUi::Icon(eng::World& world, eng::Object* parent, std::string name, const Box& box, std::string glyphs,
                          eng::Color color) {
  // The name is copied here, not moved, because the sprite takes it on the next step.
  eng::Image* image = Panel(world, parent, name, box, color);
  image->sprite = {std::move(name), std::move(glyphs)};
  image->raycastTarget = false;
  return image;
}

eng::Label* SceneUi::Text(eng::World& world, eng::Object* parent, std::string name, const Box& box, std::string text,
                          float fontSize, eng::Color color, eng::TextAnchor alignment, bool outline) {
  auto* label = Element(world, parent, std::move(name), box)->AddComponent<eng::Label>();
  label->text = std::move(text);
  label->fontSize = fontSize;
  label->color = color;
  label->alignment = alignment;
  label->outline = outline;
  // The outline's look is set even when `outline` is false, so switching the flag on later is
  // enough.
  label->outlineColor = {0, 0, 0, 0.6f};
  label->outlineDistance = {2, -2};
  label->raycastTarget = false;
  return label;
}

eng::Button* SceneUi::Button(eng::World& world, eng::Object* parent, std::string name, const Box& box,
                             std::string caption, float fontSize, eng::Color color, eng::Color textColor,
                             std::string handler, std::optional<std::string> arg) {
  // The image and the button share one object, and the image keeps its default raycastTarget,
  // unlike those of Icon and Gauge.
  eng::Image* back = Panel(world, parent, std::move(name), box, color);
  auto* button = back->GetObject().AddComponent<eng::Button>();
  button->handler = std::move(handler);
  button->arg = std::move(arg);
  // An empty caption makes no child at all, so code that looks for "Caption" must expect none.
  if (!caption.empty()) {
    Text(world, &back->GetObject(), "Caption", kFill, std::move(caption), fontSize, textColor,
         eng::TextAnchor::MiddleCenter, false);
  }
  return button;
}

eng::InputField* SceneUi::Input(eng::World& world, eng::Object* parent, std::string fieldName, const Box& box,
                                std::string placeholder, bool numeric, bool wholeNumbers) {
  // The same text names the object and the field, so it is copied first and moved afterwards.
  eng::Image* back = Panel(world, parent, fieldName, box, ScenePalette::kUiInput);
  auto* field = back->GetObject().AddComponent<eng::InputField>();
  field->fieldName = std::move(fieldName);
  field->placeholder = std::move(placeholder);
  // `wholeNumbers` has no effect unless `numeric` is true.
  field->contentType = !numeric ? eng::ContentType::Standard
                                : (wholeNumbers ? eng::ContentType::IntegerNumber : eng::ContentType::DecimalNumber);
  field->characterLimit = 8;
  // The text follows the box height: 50 gives a font size of 30. kFill has a height of 0 and would
  // give 0, so the box needs an explicit size.
  field->fontSize = box.size.y * 0.6f;
  return field;
}

eng::Object* SceneUi::Gauge(eng::World& world, eng::Object* parent, std::string name, const Box& box, eng::Color fillColor,
                            eng::Image** fill) {
  eng::Image* back = Panel(world, parent, std::move(name), box, ScenePalette::kUiBarBack);
  back->raycastTarget = false;
  // The stage flow reads the gauge's fill as the image on its first child.
  eng::Image* f = Panel(world, &back->GetObject(), "Fill", kFill, fillColor);
  // The fill's rectangle keeps the full size of the bar; its fill amount decides how much of it
  // shows.
  f->type = eng::ImageType::Filled;
  f->fillMethod = eng::FillMethod::Horizontal;
  f->fillOrigin = 0;
  f->SetFillAmount(0);
  f->raycastTarget = false;
  if (fill) *fill = f;
  return &back->GetObject();
}

eng::Slider* SceneUi::Slider(eng::World& world, eng::Object* parent, std::string name, const Box& box, float min,
                             float max, float value, std::string handler) {
  eng::Image* back = Panel(world, parent, std::move(name), box, ScenePalette::kUiBarBack);
  auto* slider = back->GetObject().AddComponent<eng::Slider>();
  slider->handler = std::move(handler);
  slider->minValue = min;
  slider->maxValue = max;
  eng::Object* fillArea = Element(world, &back->GetObject(), "FillArea", kFill);
  eng::Image* fill = Panel(world, fillArea, "Fill", kFill, ScenePalette::kUiButton);
  fill->raycastTarget = false;
  eng::Object* handleArea = Element(world, &back->GetObject(), "HandleArea", kFill);
  // The handle is as wide as the bar is high and 1.3 times as tall: a bar 20 high gets a handle of
  // 20 x 26. This too needs a box with an explicit height.
  eng::Image* handle = Panel(world, handleArea, "Handle", {{0.5f, 0.5f}, {0, 0}, {box.size.y, box.size.y * 1.3f}, {0.5f, 0.5f}},
                             ScenePalette::kUiText);
  auto* fillRect = fill->GetObject().GetComponent<eng::RectTransform>();
  // Replaces the stretched layout with a strip of zero width at the left edge, still as high as
  // its parent.
  fillRect->anchorMin = {0, 0};
  fillRect->anchorMax = {0, 1};
  fillRect->sizeDelta = {0, 0};
  slider->fillRect = fillRect;
  auto* handleRect = handle->GetObject().GetComponent<eng::RectTransform>();
  handleRect->anchorMin = {0, 0.5f};
  handleRect->anchorMax = {0, 0.5f};
  slider->handleRect = handleRect;
  // The value comes last, when the range and both rectangles are in place, through the setter that
  // does not notify, so building the slider does not call the handler.
  slider->SetValueWithoutNotify(value);
  return slider;
}
