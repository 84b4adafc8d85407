/*
 * Exercises single widgets: how an image cuts its rectangle to a fill amount, how an event copes
 * with its listeners changing during a call, how a text field filters what it is given, and how a
 * toggle answers clicks. Image, event and text field are used as bare objects without a world; the
 * toggle needs the fixture, since its clicks travel as pointer events through world frames.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UiEvent.h"
#include "tests/engine/ui/UiFixture.h"

namespace eng::test {
namespace {

float FanArea(const std::vector<Vec2>& fan) {
  float area = 0;
  // Sums the triangles spanned from the first point, each half an absolute cross product, so the
  // winding direction does not matter. With fewer than three points the loop does not run and the
  // area is 0; writing i + 1 < size() avoids the unsigned wrap that size() - 1 would give on an
  // empty fan.
  for (std::size_t i = 1; i + 1 < fan.size(); ++i) {
    const Vec2 a = fan[i] - fan[0], b = fan[i + 1] - fan[0];
    area += std::abs(a.x * b.y - a.y * b.x) * 0.5f;
  }
  return area;
}

TEST(UiImageTest, FillAmountIsHeldInZeroToOne) {
  struct Case {
    float set, read;
  };
  const Case cases[] = {{0.25f, 0.25f}, {-0.5f, 0}, {1.5f, 1}, {NAN, 0}, {INFINITY, 1}, {0, 0}, {1, 1}};
  Image image;
  for (const Case& c : cases) {
    image.SetFillAmount(c.set);
    EXPECT_EQ(image.FillAmount(), c.read) << "set " << c.set;
  }
}

TEST(UiImageTest, LinearFillsGrowFromTheirOrigin) {
  struct Case {
    FillMethod method;
    int origin;
    UiRect filled;
  };
  const UiRect rect{10, 20, 200, 100};
  // A quarter of 200 is 50 and of 100 is 25. Origin 1 grows from the far edge, hence x = 10 + 200
  // - 50 = 160 and y = 20 + 100 - 25 = 95.
  const Case cases[] = {
      {FillMethod::Horizontal, 0, {10, 20, 50, 100}},
      {FillMethod::Horizontal, 1, {160, 20, 50, 100}},
      {FillMethod::Vertical, 0, {10, 20, 200, 25}},
      {FillMethod::Vertical, 1, {10, 95, 200, 25}},
  };
  Image image;
  image.SetFillAmount(0.25f);
  EXPECT_EQ(image.FilledRect(rect), rect);  // a simple image ignores the fill
  image.type = ImageType::Filled;
  for (const Case& c : cases) {
    image.fillMethod = c.method;
    image.fillOrigin = c.origin;
    EXPECT_EQ(image.FilledRect(rect), c.filled);
  }
}

TEST(UiImageTest, RadialFillCoversItsShareOfTheRectangle) {
  const UiRect rect{0, 0, 100, 100};
  Image image;
  image.type = ImageType::Filled;
  image.fillMethod = FillMethod::Radial360;
  for (float fill : {0.125f, 0.25f, 0.5f, 0.75f, 1.0f}) {
    image.SetFillAmount(fill);
    EXPECT_NEAR(FanArea(image.RadialFan(rect)), 10000 * fill, 1e-2f) << fill;
  }
  image.SetFillAmount(0);
  EXPECT_LT(image.RadialFan(rect).size(), 3u);

  // Clockwise from the bottom, a quarter covers the bottom-left quadrant; counter-clockwise the
  // bottom-right one.
  image.SetFillAmount(0.25f);
  auto fan = image.RadialFan(rect);
  // The corner needs a point of its own: going straight from (50, 0) to (0, 50) would cover 1250
  // of the quadrant's 2500.
  ASSERT_EQ(fan.size(), 4u);
  EXPECT_NEAR(fan[1].x, 50, 1e-3f);
  EXPECT_NEAR(fan[1].y, 0, 1e-3f);
  EXPECT_NEAR(fan[2].x, 0, 1e-3f);  // the bottom-left corner
  EXPECT_NEAR(fan[2].y, 0, 1e-3f);
  image.fillClockwise = false;
  fan = image.RadialFan(rect);
  EXPECT_NEAR(fan[2].x, 100, 1e-3f);
}

TEST(UiEventTest, ListenersRemovedDuringAnInvocationAreNotCalled) {
  UiEvent<int> event;
  std::vector<std::string> calls;
  // Declared before the first listener, which captures it by reference; the id is filled in
  // afterwards.
  UiEvent<int>::ListenerId second = 0;
  const auto first = event.AddListener([&](int v) {
    calls.push_back("first " + std::to_string(v));
    event.RemoveListener(second);
    event.AddListener([&](int w) { calls.push_back("late " + std::to_string(w)); });
  });
  second = event.AddListener([&](int v) { calls.push_back("second " + std::to_string(v)); });
  event.Invoke(1);
  // Removed here so that the second call neither logs first again nor adds another late listener.
  // The one added during Invoke(1) is not called until Invoke(2).
  EXPECT_TRUE(event.RemoveListener(first));
  EXPECT_FALSE(event.RemoveListener(first));
  event.Invoke(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "late 2"}));
}

TEST(UiInputFieldTest, SetTextKeepsWhatTheContentTypeAccepts) {
  struct Case {
    ContentType type;
    int limit;
    const char* set;
    const char* kept;
    int dropped;
  };
  // The limit counts characters, not bytes: three Korean syllables take nine bytes in UTF-8 and
  // fit a limit of 3. Invalid bytes count one by one as dropped. Two literals are split after a
  // hex escape because the next letter, c or a, is a hex digit and would be read into it.
  const Case cases[] = {
      {ContentType::Standard, 0, "벽 높이 / 壁の高さ", "벽 높이 / 壁の高さ", 0},
      {ContentType::Standard, 0, "two\nlines\t", "twolines", 2},
      {ContentType::Standard, 3, "가나다라", "가나다", 1},
      {ContentType::Standard, 0, "bad \xff byte", "bad  byte", 1},
      {ContentType::Standard, 0, "\x80" "cut \xea\xb0", "cut ", 3},  // a lone continuation, a cut-off character
      {ContentType::Standard, 0, "\xea" "ab", "ab", 1},                // a lead byte without its continuation
      {ContentType::IntegerNumber, 0, "-042", "-042", 0},
      {ContentType::IntegerNumber, 0, "4-2", "42", 1},
      {ContentType::IntegerNumber, 0, "12.5", "125", 1},
      {ContentType::DecimalNumber, 0, "-.5", "-.5", 0},
      {ContentType::DecimalNumber, 0, "1.2.3", "1.23", 1},
      {ContentType::DecimalNumber, 0, "1e5", "15", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    InputField field;
    field.contentType = c.type;
    field.characterLimit = c.limit;
    EXPECT_EQ(field.Accepts(c.set), c.dropped == 0);
    EXPECT_EQ(field.SetTextWithoutNotify(c.set), c.dropped);
    EXPECT_EQ(field.Text(), c.kept);
  }
}

using UiToggleTest = UiFixture;

TEST_F(UiToggleTest, ClickFlipsTheValueAndShowsTheCheckMarkWhileOn) {
  Object* o = Box("toggle", nullptr, {100, 100}, {60, 60});
  // Centred on the toggle (70 + 30 = 100), the mark lies under the second press while it is
  // showing, and that click must still flip the toggle.
  Object* check = Box("check", o, {30, 30}, {40, 40});
  Toggle* toggle = o->AddComponent<Toggle>();
  toggle->graphic = check->GetComponent<Image>();
  toggle->SetIsOnWithoutNotify(false);
  EXPECT_FALSE(check->GetComponent<Image>()->Enabled());
  std::vector<bool> values;
  toggle->onValueChanged.AddListener([&values](bool on) { values.push_back(on); });
  Frame({InputEvent::Press({100, 100}), InputEvent::Release({100, 100})});
  Frame({InputEvent::Press({100, 100}), InputEvent::Release({100, 100})});
  EXPECT_EQ(values, (std::vector<bool>{true, false}));
  EXPECT_FALSE(check->GetComponent<Image>()->Enabled());
}

}  // namespace
}  // namespace eng::test
