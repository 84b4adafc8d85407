#include "engine/core/JsonDepth.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(JsonDepthTest, CountsArraysAndObjectsOutsideStrings) {
  struct Case {
    std::string text;
    int maxDepth;
    bool within;
  };
  const Case cases[] = {
      {"", 0, true},
      {"3", 0, true},
      {"[]", 0, false},
      {"[]", 1, true},
      {R"([[{"a":1}],[]])", 3, true},
      {R"([[{"a":1}],[]])", 2, false},
      {R"(["[[[[", "{{{{"])", 1, true},         // brackets in strings do not count
      {R"(["\"[[[["])", 1, true},               // nor after an escaped quote
      {R"(["\\", [[]]])", 2, false},            // an escaped backslash ends no string
      {"]]]][[", 1, false},                     // stray closers hide no depth
      {std::string(66000, '['), 16, false},     // unclosed, as a hostile file has it
      {std::string(66000, '[') + std::string(66000, ']'), 66000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    EXPECT_EQ(eng::JsonDepthWithin(c.text, c.maxDepth), c.within);
  }
}

}  // namespace
