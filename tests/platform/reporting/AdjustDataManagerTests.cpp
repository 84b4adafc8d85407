#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "platform/reporting/AdjustDataManager.h"
#include "tests/common/TempDir.h"

namespace {

constexpr const char* kTokens = R"({
  "AdjustData": [
    {"SpotKey": "stage_clear", "Token": {"1": "abc123", "2": "def456", "01": "dup001", "abc": "zero01"}},
    {"SpotKey": "stage_clear", "Token": {"3": "late03"}},
    {"SpotKey": "shop", "Token": {"0": "shop00", "x": "shopxx", " 7 ": 42}},
    {"SpotKey": 9, "Token": {"-2": "neg002"}}
  ]
})";

TEST(AdjustDataManagerTest, FirstSpotAndFirstTypeWinAndNamesParseAsDecimal) {
  AdjustDataManager table;
  ASSERT_TRUE(table.LoadText(kTokens, "test"));
  EXPECT_EQ(table.adjustDataDic.size(), 3u);
  EXPECT_EQ(table.GetToken("stage_clear", 1), "abc123");  // "01" came later and lost
  EXPECT_EQ(table.GetToken("stage_clear", 2), "def456");
  EXPECT_EQ(table.GetToken("stage_clear", 0), "zero01");  // "abc" counts as 0
  EXPECT_EQ(table.GetToken("stage_clear", 3), "");        // the second "stage_clear" entry is skipped
  EXPECT_EQ(table.GetToken("shop", 0), "shop00");         // "x" came after "0" and lost
  EXPECT_EQ(table.GetToken("shop", 7), "42");             // values and spot names are taken as text
  EXPECT_EQ(table.GetToken("9", -2), "neg002");
  EXPECT_EQ(table.GetToken("missing", 1), "");
}

TEST(AdjustDataManagerTest, SecondLoadOnlyAddsNewSpots) {
  AdjustDataManager table;
  ASSERT_TRUE(table.LoadText(kTokens, "first"));
  ASSERT_TRUE(table.LoadText(R"({"AdjustData": [{"SpotKey": "shop", "Token": {"5": "new005"}},
                                                 {"SpotKey": "lobby", "Token": {"1": "lob001"}}]})",
                             "second"));
  EXPECT_EQ(table.GetToken("shop", 5), "");
  EXPECT_EQ(table.GetToken("shop", 0), "shop00");
  EXPECT_EQ(table.GetToken("lobby", 1), "lob001");
}

TEST(AdjustDataManagerTest, EventTypeNamesParseLikeDecimalIntegers) {
  const struct {
    const char* name;
    std::int32_t type;
  } cases[] = {{"5", 5},         {" 7\t", 7},     {"+3", 3},  {"-2", -2}, {"2147483647", 2147483647},
               {"2147483648", 0}, {"abc", 0},      {"12abc", 0}, {"", 0},  {"+", 0},
               {"+-1", 0},       {"1 2", 0},      {"0x10", 0}, {"-", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(AdjustDataManager::ParseEventType(c.name), c.type);
  }
}

TEST(AdjustDataManagerTest, MalformedTextIsAnErrorAndChangesNothing) {
  // Nested deeper than any reader takes, which the JSON library's printing would recurse through.
  const std::string deep = R"({"AdjustData": [{"SpotKey": )" + std::string(100000, '[') + std::string(100000, ']') + "}]}";
  const std::string cases[] = {"",   "not json", "[1, 2]", R"({"Other": []})", R"({"AdjustData": {"SpotKey": "a"}})",
                               R"({"AdjustData": [)", deep};
  for (const std::string& text : cases) {
    SCOPED_TRACE(text.substr(0, 40));
    AdjustDataManager table;
    ASSERT_TRUE(table.LoadText(R"({"AdjustData": [{"SpotKey": "kept", "Token": {"1": "keep01"}}]})", "good"));
    eng::LogCapture capture;
    EXPECT_FALSE(table.LoadText(text, "bad"));
    EXPECT_EQ(capture.Count(eng::LogLevel::Error), 1);
    EXPECT_EQ(table.adjustDataDic.size(), 1u);
    EXPECT_EQ(table.GetToken("kept", 1), "keep01");
  }
}

TEST(AdjustDataManagerTest, MalformedEntriesAreSkippedOrKeptEmptyWithAWarning) {
  AdjustDataManager table;
  eng::LogCapture capture;
  ASSERT_TRUE(table.LoadText(R"({"AdjustData": [3, {"Token": {"1": "nospot"}}, {"SpotKey": "bare"},
                                                 {"SpotKey": "bare", "Token": {"1": "late01"}},
                                                 {"SpotKey": "ok", "Token": {"1": "okok01"}}]})",
                             "partly bad"));
  EXPECT_EQ(capture.Count(eng::LogLevel::Warning), 3);
  EXPECT_EQ(table.adjustDataDic.size(), 2u);
  EXPECT_TRUE(table.adjustDataDic.at("bare").empty());  // a spot without tokens still counts as the first one
  EXPECT_EQ(table.GetToken("bare", 1), "");
  EXPECT_EQ(table.GetToken("ok", 1), "okok01");
}

TEST(AdjustDataManagerTest, ALongSpotNameIsKeptWholeAndCutShortInTheLog) {
  const std::string name = "spot" + std::string(1 << 20, 'k');
  AdjustDataManager table;
  eng::LogCapture capture;
  ASSERT_TRUE(table.LoadText(R"({"AdjustData": [{"SpotKey": ")" + name + R"("}]})", "long"));
  EXPECT_TRUE(table.adjustDataDic.contains(name));
  ASSERT_EQ(capture.Lines().size(), 1u);
  EXPECT_LT(capture.Lines()[0].text.size(), 200u);
  EXPECT_TRUE(capture.Contains(eng::LogLevel::Warning, "spot spotkkk"));
}

TEST(AdjustDataManagerTest, LoadJsonReadsATextResourceAndReportsAMissingOne) {
  wftest::TempDir dir;
  std::filesystem::create_directories(dir.Path() / "Resources");
  std::ofstream(dir.Path() / "Resources" / "AdjustTokens.json") << kTokens;
  const eng::Resources resources(dir.Path());
  AdjustDataManager table;
  EXPECT_TRUE(table.LoadJson(resources, "AdjustTokens"));
  EXPECT_EQ(table.GetToken("shop", 0), "shop00");
  eng::LogCapture capture;
  EXPECT_FALSE(table.LoadJson(resources, "NoSuchTokens"));
  EXPECT_GE(capture.Count(eng::LogLevel::Error), 1);
  EXPECT_EQ(table.adjustDataDic.size(), 3u);
}

}  // namespace
