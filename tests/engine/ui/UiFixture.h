#pragma once
// A headless world with one scaling canvas (750 x 1334 reference, matching width) and helpers
// that build elements and drive the pointer frame by frame.

#include <gtest/gtest.h>

#include <string>

#include "engine/input/InputScript.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiLayout.h"

namespace eng::test {

class UiFixture : public ::testing::Test {
 public:
  UiFixture() { canvasObject = MakeCanvas("Canvas", 0); }

  Object* MakeCanvas(const std::string& name, int sortingOrder) {
    Object* o = world.CreateObject(name);
    o->AddComponent<CanvasScaler>();
    o->AddComponent<Canvas>()->sortingOrder = sortingOrder;
    return o;
  }

  /// An element with a rectangle: anchored at `anchor` (both anchors), pivot at its centre.
  Object* Element(const std::string& name, Object* parent, Vec2 position, Vec2 size, Vec2 anchor = {0, 0}) {
    Object* o = world.CreateObject(name, parent ? parent : canvasObject);
    auto* rt = o->AddComponent<RectTransform>();
    rt->SetAnchors(anchor, anchor);
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return o;
  }

  /// An element with an image (a raycast target).
  Object* Box(const std::string& name, Object* parent, Vec2 position, Vec2 size) {
    Object* o = Element(name, parent, position, size);
    o->AddComponent<Image>();
    return o;
  }

  /// A button with an image background; `clicks` counts its clicks.
  Button* MakeButton(const std::string& name, Vec2 position, int* clicks, Object* parent = nullptr) {
    Object* o = Box(name, parent, position, {100, 100});
    auto* b = o->AddComponent<Button>();
    b->handler = name;
    if (clicks) b->onClick.AddListener([clicks] { ++*clicks; });
    return b;
  }

  /// Runs one frame with the given pointer events queued.
  void Frame(std::initializer_list<InputEvent> events = {}) {
    for (const InputEvent& e : events) world.GetInput().Queue(e);
    world.Step();
  }

  /// Feeds an input script (its frame 0 is the next world frame) and runs all its frames.
  void RunScript(std::string_view text) {
    std::string error;
    auto parsed = InputScript::Parse(text, &error);
    ASSERT_TRUE(parsed) << error;
    script = std::move(*parsed);
    const std::int64_t first = world.FrameCount() + 1;
    world.SetInputFeeder([this, first](std::int64_t frame, Input& input) { script.Feed(static_cast<int>(frame - first), input); });
    world.Run(script.LastFrame() + 2);
    world.SetInputFeeder(nullptr);
  }

  World world;
  Object* canvasObject = nullptr;
  InputScript script;
};

}  // namespace eng::test
