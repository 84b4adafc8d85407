/*
 * Feeds screen shapes, some with an inner area, to ScreenShape and checks the message it returns.
 * An empty message means the shape fits; otherwise a known part of the text must appear.
 */
#include "platform/screen/ScreenShape.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <string>

namespace {

TEST(ScreenShape, RefusesShapesThatCannotBeFitted) {
  struct Case {
    ScreenShape shape;
    const char* problem;  // a part of the message; empty for a shape that fits
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The four numbers are left, top, width and height. An area starting at 100 with height 1900
  // ends at 2000, past a 1920 screen, though neither number alone exceeds it.
  const Case cases[] = {
      {{750, 1334, {}}, ""},
      {{1125, 2436, std::array<float, 4>{0, 102, 1125, 2202}}, ""},
      {{1125, 2436, std::array<float, 4>{0, 0, 1125, 2436}}, ""},
      {{0, 0, {}}, "must be positive"},
      {{-1080, 1920, {}}, "must be positive"},
      {{1080, 1920, std::array<float, 4>{nan, 0, 1080, 1920}}, "must be a number"},
      {{1080, 1920, std::array<float, 4>{0, 0, 0, 1920}}, "must be positive"},
      {{1080, 1920, std::array<float, 4>{-1, 0, 1080, 1920}}, "inside the 1080x1920 screen"},
      {{1080, 1920, std::array<float, 4>{0, 100, 1080, 1900}}, "inside the 1080x1920 screen"},
      {{750, 1334, std::array<float, 4>{0, 0, 1125, 2436}}, "inside the 750x1334 screen"},
  };
  for (const Case& c : cases) {
    const std::string problem = c.shape.Problem();
    SCOPED_TRACE(problem);
    if (*c.problem == 0) {
      EXPECT_EQ(problem, "");
    } else {
      EXPECT_NE(problem.find(c.problem), std::string::npos);
    }
  }
}

}  // namespace
