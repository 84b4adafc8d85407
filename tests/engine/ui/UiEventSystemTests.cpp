/*
 * Drives the UI through a world's EventSystem and checks which element the pointer finds and how
 * buttons, sliders and input fields respond. The raycast tests mostly ask RaycastAll directly,
 * which needs no input. The pointer tests queue mouse events, keys or typed text, run a frame so
 * that they are handled, and then read tints, values, focus or the calls recorded by listeners.
 * Input therefore has no visible effect until the next frame, while changes made directly to
 * objects are often checked without one. The last test ties both halves together by comparing the
 * hovered element with the first raycast hit.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/ui/UiFixture.h"

namespace eng::test {
namespace {

// Keeps the order of the hits, so comparing the result with a list checks the stacking order as
// well as which elements were hit.
std::vector<std::string> Names(const std::vector<RaycastResult>& hits) {
  std::vector<std::string> names;
  for (const RaycastResult& h : hits) names.push_back(h.object->Name());
  return names;
}

using UiRaycastTest = UiFixture;

TEST_F(UiRaycastTest, ListsElementsTopmostFirstBySortingOrderThenHierarchy) {
  // Positions are centres, so this box spans 100 to 300 on both axes. A child's position counts
  // from its parent's lower left corner: {100, 100} puts "back child" at (200, 200), spanning 175
  // to 225.
  Object* back = Box("back", nullptr, {200, 200}, {200, 200});
  Box("back child", back, {100, 100}, {50, 50});  // drawn after its parent, before later siblings
  Box("front", nullptr, {220, 220}, {200, 200});
  Object* overlay = MakeCanvas("overlay", 5);
  Box("overlay box", overlay, {210, 210}, {100, 100});
  Object* under = MakeCanvas("under", -1);
  Box("under box", under, {200, 200}, {300, 300});
  // Equal sorting order: the canvas created later is on top.
  Object* sameOrder = MakeCanvas("same order", 5);
  Box("same order box", sameOrder, {205, 205}, {20, 20});

  // (205, 205) lies inside all six boxes, so the whole order shows: sorting order 5, then 0 for
  // the fixture's canvas, then -1, and within a canvas the later drawn first.
  EXPECT_EQ(Names(EventSystem::Of(world).RaycastAll({205, 205})),
            (std::vector<std::string>{"same order box", "overlay box", "front", "back child", "back", "under box"}));
  // "front" starts at 120 and "back child" at 175, so at 110 only "back" and the box from 50 to
  // 350 on the lowest canvas remain.
  EXPECT_EQ(Names(EventSystem::Of(world).RaycastAll({110, 110})), (std::vector<std::string>{"back", "under box"}));
  EXPECT_TRUE(EventSystem::Of(world).RaycastAll({700, 1300}).empty());
}

TEST_F(UiRaycastTest, SkipsInactiveDisabledAndNonTargetGraphics) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*hide)(Object& box, Object& canvas);
  };
  const Case cases[] = {
      {"object inactive", [](Object& box, Object&) { box.SetActive(false); }},
      {"parent inactive", [](Object& box, Object&) { box.Parent()->SetActive(false); }},
      {"canvas inactive", [](Object&, Object& canvas) { canvas.SetActive(false); }},
      {"canvas disabled", [](Object&, Object& canvas) { canvas.GetComponent<Canvas>()->SetEnabled(false); }},
      {"graphic disabled", [](Object& box, Object&) { box.GetComponent<Image>()->SetEnabled(false); }},
      {"raycast target off", [](Object& box, Object&) { box.GetComponent<Image>()->raycastTarget = false; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Object* canvas = MakeCanvas(std::string("canvas ") + c.name, 10);
    Object* panel = Element("panel", canvas, {0, 0}, {0, 0});
    // Stretched over the canvas, the panel leaves the box at canvas position (500, 500) while
    // giving it a parent that can be switched off separately.
    panel->GetComponent<RectTransform>()->Stretch();
    Object* box = Box("box", panel, {500, 500}, {100, 100});
    // Proves that the box can be hit before it is hidden; otherwise the empty result below could
    // come from a misplaced box.
    ASSERT_EQ(Names(EventSystem::Of(world).RaycastAll({500, 500})), std::vector<std::string>{"box"});
    c.hide(*box, *canvas);
    // No frame runs after hiding, so the raycast has to look at the current state rather than at
    // one gathered in an earlier frame.
    EXPECT_TRUE(EventSystem::Of(world).RaycastAll({500, 500}).empty());
    // Removes this case's canvas and steps the world once, so the next case starts without it.
    world.Destroy(canvas);
    world.Step();
  }
}

TEST_F(UiRaycastTest, PointerOverLayerSeesOnlyElementsOnThatLayer) {
  Object* box = Box("box", nullptr, {100, 100}, {100, 100});
  Frame({InputEvent::Move({100, 100})});
  const int ui = World::NameToLayer("UI");
  ASSERT_EQ(ui, 5);
  // The pointer is over a graphic, but the box is not on the UI layer yet, so the two questions
  // get different answers.
  EXPECT_TRUE(EventSystem::Of(world).IsPointerOverUI());
  EXPECT_FALSE(EventSystem::Of(world).IsPointerOverLayer(ui));
  box->SetLayer(ui);
  // The answer follows the new layer without another frame or pointer move.
  EXPECT_TRUE(EventSystem::Of(world).IsPointerOverLayer(ui));
  Frame({InputEvent::Move({300, 300})});
  EXPECT_FALSE(EventSystem::Of(world).IsPointerOverLayer(ui));
}

TEST_F(UiRaycastTest, HitTestingUsesScreenPixelsUnderTheScaler) {
  world.GetInput().SetScreenSize(1500, 2668);  // factor 2
  Box("box", nullptr, {100, 100}, {100, 100});
  // The box spans 50 to 150 canvas units, which is 100 to 300 pixels at factor 2. Pixel 290 is
  // unit 145 and so inside; read as canvas units, 290 would miss.
  EXPECT_EQ(Names(EventSystem::Of(world).RaycastAll({290, 290})), std::vector<std::string>{"box"});
  EXPECT_TRUE(EventSystem::Of(world).RaycastAll({320, 320}).empty());  // 160 canvas units: outside
}

using UiPointerTest = UiFixture;

TEST_F(UiPointerTest, ClickNeedsPressAndReleaseOnTheSameButton) {
  struct Case {
    const char* name;
    // Each inner list holds the events of one frame, in the order they are queued.
    std::vector<std::vector<InputEvent>> frames;
    int clicksA, clicksB;
  };
  const Vec2 a{100, 100}, b{300, 100}, off{600, 600};
  const Case cases[] = {
      {"press and release on A", {{InputEvent::Press(a)}, {InputEvent::Release(a)}}, 1, 0},
      {"tap within one frame", {{InputEvent::Press(a), InputEvent::Release(a)}}, 1, 0},
      {"press A, release B", {{InputEvent::Press(a)}, {InputEvent::Move(b)}, {InputEvent::Release(b)}}, 0, 0},
      {"press A, release off", {{InputEvent::Press(a)}, {InputEvent::Release(off)}}, 0, 0},
      {"press off, release A", {{InputEvent::Press(off)}, {InputEvent::Release(a)}}, 0, 0},
      {"leave and come back", {{InputEvent::Press(a)}, {InputEvent::Move(off)}, {InputEvent::Move(a)}, {InputEvent::Release(a)}}, 1, 0},
      {"on the label child", {{InputEvent::Press({120, 120})}, {InputEvent::Release({120, 120})}}, 1, 0},
  };
  int clicksA = 0, clicksB = 0;
  Button* buttonA = MakeButton("BtnA", a, &clicksA);
  MakeButton("BtnB", b, &clicksB);
  // The label lies over the button, so a press on it hits the label first and has to be passed up
  // to the button to count as a click.
  Object* label = Element("label", &buttonA->GetObject(), {70, 70}, {40, 40});
  label->AddComponent<Label>()->text = "A";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The buttons serve all cases and add to these counters through the pointers given to
    // MakeButton, so the counts start again each time. Each case also ends with a release, so no
    // press is carried into the next.
    clicksA = clicksB = 0;
    for (const auto& events : c.frames) {
      // Events queued together are handled one after the other within a single step, which is how
      // a tap inside one frame still clicks.
      for (const InputEvent& e : events) world.GetInput().Queue(e);
      world.Step();
    }
    EXPECT_EQ(clicksA, c.clicksA);
    EXPECT_EQ(clicksB, c.clicksB);
  }
}

TEST_F(UiPointerTest, ElementOnTopBlocksButNonInteractableButtonDoesNotClick) {
  int clicks = 0;
  Button* button = MakeButton("BtnA", {100, 100}, &clicks);
  // Created after the button on the same canvas, so it is drawn on top; it has no button of its
  // own and swallows the press.
  Object* cover = Box("cover", nullptr, {100, 100}, {300, 300});
  Frame({InputEvent::Press({100, 100}), InputEvent::Release({100, 100})});
  EXPECT_EQ(clicks, 0);
  cover->SetActive(false);
  button->interactable = false;
  Frame({InputEvent::Press({100, 100}), InputEvent::Release({100, 100})});
  EXPECT_EQ(clicks, 0);
  // The same tap now clicks, which shows that the zeros above came from the cover and the flag and
  // not from a tap that missed.
  button->interactable = true;
  Frame({InputEvent::Press({100, 100}), InputEvent::Release({100, 100})});
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiPointerTest, PressTintsTheTargetGraphicAndReleaseRestoresIt) {
  Button* button = MakeButton("BtnA", {100, 100}, nullptr);
  Image* image = button->GetComponent<Image>();
  Frame({InputEvent::Move({100, 100})});
  EXPECT_EQ(image->Tint(), button->colors.highlightedColor);
  Frame({InputEvent::Press({100, 100})});
  EXPECT_EQ(image->Tint(), button->colors.pressedColor);
  // Released away from the button, so the hover colour no longer applies; the press has left the
  // button selected, and that colour shows instead of the normal one.
  Frame({InputEvent::Release({500, 500})});
  EXPECT_EQ(image->Tint(), button->colors.selectedColor);
  button->interactable = false;
  // The flag is a plain field, so the new tint is expected only after a frame has run.
  Frame();
  EXPECT_EQ(image->Tint(), button->colors.disabledColor);
}

TEST_F(UiPointerTest, ButtonsMadeLaterOrSwitchedOnAgainStillShowTheirStates) {
  // Lets the event system run once before the button exists, so the button has to be picked up
  // afterwards.
  Frame();
  Button* later = MakeButton("BtnLater", {300, 300}, nullptr);
  Image* image = later->GetComponent<Image>();
  Frame({InputEvent::Move({300, 300})});
  EXPECT_EQ(image->Tint(), later->colors.highlightedColor);
  later->GetObject().SetActive(false);
  // Switching the object off resets the tint at once, with no frame in between; otherwise it would
  // come back still highlighted.
  EXPECT_EQ(image->Tint(), later->colors.normalColor);
  Frame();
  later->GetObject().SetActive(true);
  Frame({InputEvent::Move({301, 300})});
  EXPECT_EQ(image->Tint(), later->colors.highlightedColor);
  later->interactable = false;
  Frame();
  EXPECT_EQ(image->Tint(), later->colors.disabledColor);
  world.Destroy(&later->GetObject());
  Frame();
  Frame({InputEvent::Move({300, 300})});  // the registry has forgotten it
}

TEST_F(UiPointerTest, CapturedPointerReachesNoElement) {
  int clicks = 0;
  MakeButton("BtnA", {100, 100}, &clicks);
  bool captured = true;
  // The callback reads the local flag by reference, so changing the flag later is enough to
  // release the pointer without setting a new callback.
  EventSystem::Of(world).SetPointerCapture([&captured] { return captured; });
  Frame({InputEvent::Press({100, 100}), InputEvent::Release({100, 100})});
  EXPECT_EQ(clicks, 0);
  captured = false;
  Frame({InputEvent::Press({100, 100}), InputEvent::Release({100, 100})});
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiPointerTest, SliderFollowsPressAndDragAlongItsRectangle) {
  // A 400-unit track from x 100 to 500, range 0..100 in whole numbers.
  Object* o = Box("slider", nullptr, {300, 300}, {400, 40});
  auto* slider = o->AddComponent<Slider>();
  slider->maxValue = 100;
  slider->wholeNumbers = true;
  std::vector<float> changes;
  // Records each notification, so the final comparison also shows that the release and the move
  // after it report nothing.
  slider->onValueChanged.AddListener([&changes](float v) { changes.push_back(v); });

  // (200 - 100) / 400 is a quarter of the track, which gives 25 in the range 0 to 100.
  Frame({InputEvent::Press({200, 300})});
  EXPECT_EQ(slider->Value(), 25);
  // (401 - 100) / 400 * 100 is 75.25, rounded to 75 by wholeNumbers. The change in y plays no
  // part.
  Frame({InputEvent::Move({401, 310})});
  EXPECT_EQ(slider->Value(), 75);
  Frame({InputEvent::Move({900, 300})});  // beyond the end: clamped
  EXPECT_EQ(slider->Value(), 100);
  Frame({InputEvent::Release({900, 300})});
  Frame({InputEvent::Move({100, 300})});  // not held: no drag
  EXPECT_EQ(slider->Value(), 100);
  EXPECT_EQ(changes, (std::vector<float>{25, 75, 100}));
}

TEST_F(UiPointerTest, SliderHandleKeepsItsGrabOffsetAndFillFollowsTheValue) {
  Object* o = Element("slider", nullptr, {300, 300}, {400, 40});
  auto* slider = o->AddComponent<Slider>();
  Object* area = Element("handle area", o, {0, 0}, {0, 0});
  area->GetComponent<RectTransform>()->Stretch();
  Object* handle = Element("handle", area, {0, 0}, {40, 40}, {0.5f, 0.5f});
  // The slider's own rectangle has no graphic here, so the handle needs an image for a press to
  // hit anything and be passed up to the slider.
  handle->AddComponent<Image>();
  Object* fill = Box("fill", area, {0, 0}, {0, 0});
  // Anchored to the left edge over the full height with no width of its own; the slider widens it
  // to match the value.
  fill->GetComponent<RectTransform>()->SetAnchors({0, 0}, {0, 1});
  slider->handleRect = handle->GetComponent<RectTransform>();
  slider->fillRect = fill->GetComponent<RectTransform>();
  slider->SetValue(0.5f);
  // At 0.5 both the handle's centre and the fill's right edge lie halfway along the track from 100
  // to 500, that is at 300.
  EXPECT_EQ(handle->GetComponent<RectTransform>()->CanvasRect().Center(), Vec2(300, 300));
  EXPECT_EQ(fill->GetComponent<RectTransform>()->CanvasRect().XMax(), 300);

  Frame({InputEvent::Press({310, 300})});  // on the handle, 10 right of its centre: no jump
  EXPECT_EQ(slider->Value(), 0.5f);
  // The grab offset of 10 is kept, so the handle's centre goes to 400 and the value to (400 - 100)
  // / 400 = 0.75. Without the offset it would be 0.775.
  Frame({InputEvent::Move({410, 300})});
  EXPECT_NEAR(slider->Value(), 0.75f, 1e-6f);
  EXPECT_NEAR(fill->GetComponent<RectTransform>()->CanvasRect().XMax(), 400, 1e-3f);
}

// Focused, a field's text is selected; the caret goes where the arrows, Home and End put it,
// Ctrl+A selects the whole text again, and a refused character is passed on, not lost silently.
TEST_F(UiPointerTest, InputFieldSelectsOnFocusAndEditsAtTheCaret) {
  Object* o = Box("field", nullptr, {300, 300}, {300, 60});
  auto* field = o->AddComponent<InputField>();
  field->contentType = ContentType::DecimalNumber;
  field->SetTextWithoutNotify("250");
  std::vector<std::string> refused;
  field->onRefused.AddListener([&refused](std::string c) { refused.push_back(c); });
  EventSystem& events = EventSystem::Of(world);
  // A press and release in one frame gives the field focus, which the steps below rely on.
  Frame({InputEvent::Press({300, 300}), InputEvent::Release({300, 300})});
  ASSERT_TRUE(field->IsFocused());
  EXPECT_TRUE(field->AllSelected());
  // Steps build on each other: each starts from the text and caret the previous one left.
  struct Step {
    std::vector<EditKey> keys;
    const char* typed;
    const char* text;
    std::size_t caret;
  };
  const Step steps[] = {
      {{EditKey::End}, "", "250", 3},              // an arrow key ends the selection
      {{EditKey::Left, EditKey::Left}, "9", "2950", 2},
      {{EditKey::Home}, "-", "-2950", 1},
      {{EditKey::Right, EditKey::Delete}, "", "-250", 2},
      {{EditKey::Backspace}, "", "-50", 1},
      {{}, "e,", "-50", 1},                        // refused, said, and the caret stays
      {{EditKey::SelectAll}, "7", "7", 1},         // Ctrl+A, then typing replaces the text
      {{EditKey::SelectAll, EditKey::Backspace}, "", "", 0},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.text);
    // Keys are queued before the typed text and take effect in that order. In the second step two
    // Lefts move the caret from 3 to 1, then "9" goes in after the "2", giving "2950" with the
    // caret at 2.
    for (EditKey key : step.keys) events.QueueEditKey(key);
    if (*step.typed) events.QueueTypedText(step.typed);
    Frame();
    EXPECT_EQ(field->Text(), step.text);
    EXPECT_EQ(field->Caret(), step.caret);
  }
  // Refused characters are reported one by one, even when they were typed together as "e,".
  EXPECT_EQ(refused, (std::vector<std::string>{"e", ","}));
}

TEST_F(UiPointerTest, InputFieldTakesTypedTextWhileFocused) {
  Object* o = Box("field", nullptr, {300, 300}, {300, 60});
  auto* field = o->AddComponent<InputField>();
  field->contentType = ContentType::IntegerNumber;
  std::vector<std::string> ended;
  field->onEndEdit.AddListener([&ended](std::string t) { ended.push_back(t); });
  EventSystem& events = EventSystem::Of(world);
  std::vector<bool> textInput;
  events.SetTextInputHook([&textInput](bool on) { textInput.push_back(on); });

  events.QueueTypedText("5");  // not focused yet: ignored
  Frame();
  EXPECT_EQ(field->Text(), "");

  Frame({InputEvent::Press({300, 300}), InputEvent::Release({300, 300})});
  ASSERT_TRUE(field->IsFocused());
  // An integer field drops the "a" and the "." but keeps the rest, giving "-125"; the Backspace
  // queued after the text then removes the 5.
  events.QueueTypedText("-12a.5");
  events.QueueEditKey(EditKey::Backspace);
  Frame();
  EXPECT_EQ(field->Text(), "-12");
  events.QueueEditKey(EditKey::Submit);
  Frame();
  EXPECT_FALSE(field->IsFocused());
  EXPECT_EQ(ended, std::vector<std::string>{"-12"});

  // A second edit, cancelled with Escape, and one ended by a press elsewhere.
  Frame({InputEvent::Press({300, 300}), InputEvent::Release({300, 300})});
  Frame({InputEvent::Press({300, 300}), InputEvent::Release({300, 300})});  // still selected: stays focused
  ASSERT_TRUE(field->IsFocused());
  events.QueueTypedText("34");
  // The typed 34 is thrown away and the text from before this edit returns, yet onEndEdit still
  // fires, which adds the second "-12" to the list.
  events.QueueEditKey(EditKey::Cancel);
  Frame();
  EXPECT_EQ(field->Text(), "-12");
  // Focused again, its text is selected: what is typed replaces it.
  Frame({InputEvent::Press({300, 300}), InputEvent::Release({300, 300})});
  events.QueueTypedText("7");
  // Text and press fall in the same frame, and the 7 still has to reach the field before the press
  // elsewhere ends the edit.
  Frame({InputEvent::Press({700, 50})});
  EXPECT_FALSE(field->IsFocused());
  EXPECT_EQ(ended, (std::vector<std::string>{"-12", "-12", "7"}));
  // One on and off pair for each of the three edits; the extra click on the focused field adds
  // none.
  EXPECT_EQ(textInput, (std::vector<bool>{true, false, true, false, true, false}));
}


// The pointer's hover comes from a walk that stops at the topmost graphic: over a layered scene
// it must name the handler of RaycastAll's first hit at every point.
TEST_F(UiPointerTest, HoverIsTheHandlerOfTheTopmostHit) {
  Button* back = MakeButton("back", {200, 200}, nullptr);
  back->GetComponent<RectTransform>()->sizeDelta = {300, 300};
  // Children are drawn over their parent: each has a handler of its own, or its parent's.
  MakeButton("back child", {100, 100}, nullptr, &back->GetObject())->GetComponent<RectTransform>()->sizeDelta = {60, 60};
  // A hit here has to resolve to "back", the nearest button above it.
  Box("back child without handler", &back->GetObject(), {250, 100}, {60, 60});
  MakeButton("front", {260, 260}, nullptr);
  // This button, "blind" and "bare" must never be found, so the elements behind them have to show
  // through.
  Button* hidden = MakeButton("hidden", {200, 260}, nullptr);
  hidden->GetObject().SetActive(false);
  Object* blind = Box("blind", nullptr, {330, 200}, {80, 80});
  blind->GetComponent<Image>()->raycastTarget = false;
  Object* bare = Element("bare", nullptr, {200, 200}, {500, 500});  // a rectangle without a graphic
  Object* overlay = MakeCanvas("overlay", 5);
  Object* overlayButton = &MakeButton("overlay", {150, 150}, nullptr, overlay)->GetObject();
  Object* grown = &MakeButton("grown", {0, 0}, nullptr, overlayButton)->GetObject();
  grown->GetComponent<RectTransform>()->sizeDelta = {40, 40};
  // Scaled by 3, its 40 units cover 120, so the hover walk has to take the scale into account just
  // as the raycast does.
  grown->SetLocalScale({3, 3, 1});
  Object* under = MakeCanvas("under", -1);
  // Spans -100 to 500 below everything else, so most grid points have a handler, while those at
  // 520 lie beyond it.
  MakeButton("under", {200, 200}, nullptr, under)->GetComponent<RectTransform>()->sizeDelta = {600, 600};
  (void)bare;

  int hits = 0;
  // Steps of 20 are exact in float, so both loops include 520 and visit 27 * 27 = 729 points.
  for (float x = 0; x <= 520; x += 20) {
    for (float y = 0; y <= 520; y += 20) {
      SCOPED_TRACE(testing::Message() << "at " << x << ", " << y);
      // The frame updates the hover for this point before it is compared with a raycast at the
      // same place.
      Frame({InputEvent::Move({x, y})});
      const std::vector<RaycastResult> all = EventSystem::Of(world).RaycastAll({x, y});
      Selectable* expected = all.empty() ? nullptr : EventSystem::HandlerOf(*all.front().object);
      EXPECT_EQ(EventSystem::Of(world).Hovered(), expected);
      if (expected) ++hits;
    }
  }
  // Guards against a scene where nothing is hit: null would then equal null at every point and the
  // comparison would prove nothing.
  EXPECT_GT(hits, 100);  // the grid crosses every element
}

}  // namespace
}  // namespace eng::test
