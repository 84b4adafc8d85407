/*
 * Turns a small record type into JSON text and back. Writing gives an object whose "array" member
 * holds the records, while reading expects the bare array, so the round trip has to take that
 * member out first. Text that cannot be read as such an array gives an empty vector and a logged
 * error.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "framework/utility/JsonUtilityHelper.h"

namespace {

using Tallwick::Utility::JsonUtilityHelper;

struct Score {
  std::string name;
  int points = 0;
  bool operator==(const Score&) const = default;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Score, name, points)

TEST(JsonUtilityHelper, ToJsonWrapsTheArrayInAnObject) {
  const std::vector<Score> scores{{"kim", 3}, {"lee", 5}};
  const std::string text = JsonUtilityHelper::ToJson(scores);
  EXPECT_EQ(text, R"({"array":[{"name":"kim","points":3},{"name":"lee","points":5}]})");
  // The bare array inside reads back.
  EXPECT_EQ(JsonUtilityHelper::FromJson<Score>(nlohmann::json::parse(text)["array"].dump()), scores);
}

TEST(JsonUtilityHelper, FromJsonReadsABareArray) {
  EXPECT_TRUE(JsonUtilityHelper::FromJson<Score>("[]").empty());
  EXPECT_EQ(JsonUtilityHelper::FromJson<Score>(R"([ {"name": "park", "points": 7} ])"),
            (std::vector<Score>{{"park", 7}}));
  EXPECT_EQ(JsonUtilityHelper::FromJson<int>("[1, 2, 3]"), (std::vector<int>{1, 2, 3}));
}

TEST(JsonUtilityHelper, TextThatIsNotAnArrayOfRecordsGivesNothingAndSaysWhy) {
  eng::LogCapture log;
  for (const char* text : {"", "[{\"name\": 1}]", "{\"name\": \"kim\"}", "[1, 2", "[1]} , {\"x\": 2"}) {
    // Emptied for each text, so that an error logged for an earlier one cannot satisfy the check
    // for this one.
    log.Clear();
    EXPECT_TRUE(JsonUtilityHelper::FromJson<Score>(text).empty()) << text;
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "JsonUtilityHelper.FromJson")) << text;
  }
}

}  // namespace
