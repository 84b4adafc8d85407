/*
 * Feeds short JSON texts to the StageFiles readers and compares the resulting lists, error strings
 * and log lines with expected ones. The writers are checked from the other side: their exact
 * output is pinned, then passed to the readers to show that the lists survive a round trip.
 * Readers and writers therefore share one set of rules on number form, float range and size
 * limits, and a change to one side has to be matched on the other. Most cases need no disk; the
 * last test loads the committed data files and also checks that their contents make playable
 * stages.
 */
#include "game/StageFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <locale>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "game/GameEnums.h"

namespace {

using Stages = std::vector<std::vector<Item>>;

// One compact record with every key.
std::string Rec(int type, const char* x, const char* y, int count = 0, const char* width = "0.0", int reverse = 0) {
  // The coordinates and the width are pasted in as text, so a caller chooses the spelling: "2.5E2"
  // and "80.0" reach the reader exactly as typed. A bare "80" would be an integer in JSON, which
  // the reader rejects for these keys. The key order is the one the writer emits.
  return "{\"iObstacleType\":" + std::to_string(type) + ",\"iObstacleCount\":" + std::to_string(count) +
         ",\"iReverse\":" + std::to_string(reverse) + ",\"posX\":" + x + ",\"posY\":" + y + ",\"fSawWidth\":" + width +
         "}";
}

// Reduces stages to their record counts, keeping empty stages as zeros, so {1, 0, 2} shows where
// the empty stage lies and not just how many records there are.
std::vector<std::size_t> Counts(const Stages& stages) {
  std::vector<std::size_t> counts;
  for (const auto& s : stages) counts.push_back(s.size());
  return counts;
}

// The whole text has to match, not a part of it, so the way a number is printed is pinned too: a
// line ending in "==300.0" does not satisfy a check for "==300".
bool HasLine(const eng::LogCapture& log, eng::LogLevel level, const std::string& text) {
  for (const eng::LogLine& line : log.Lines()) {
    if (line.level == level && line.text == text) return true;
  }
  return false;
}

// A string element "posX" in an array is a value, not a key, so it must give false. A null pointer
// also has to give false without being read.
TEST(StageFilesTest, JsonDataContainsKeyNeedsAnObjectWithTheMember) {
  const nlohmann::json object = {{"posX", 1.0}};
  const nlohmann::json array = nlohmann::json::array({"posX"});
  EXPECT_TRUE(StageFiles::JsonDataContainsKey(&object, "posX"));
  EXPECT_FALSE(StageFiles::JsonDataContainsKey(&object, "posY"));
  EXPECT_FALSE(StageFiles::JsonDataContainsKey(&array, "posX"));
  EXPECT_FALSE(StageFiles::JsonDataContainsKey(nullptr, "posX"));
}

// The stage borders are found by the exact text "],[", and the first-value parse ignores what
// the last piece keeps after its stage; these layouts pin down what that gives, and which
// layouts leave records unread (a save of what was read would drop them from the file).
TEST(StageFilesTest, ObstacleFileLayoutsGiveTheseStages) {
  // The three records differ in type and values, but the layout cases compare only counts, plus
  // the start of the unread text, where the type number tells which record was left behind.
  const std::string a = Rec(3, "1.0", "80.0", 5), b = Rec(0, "-2.5", "120.0", 0, "20.0", 1), c = Rec(1, "4.0", "40.0");
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::size_t> counts;
    const char* unread;  // where the unread note points, or null for none
  };
  // Worked example for the stray bracket: cutting "[[a],[b],[c],a],[c]]" at "],[" gives four
  // pieces, the third being "c],a". Stage 2 ends at that bracket with one record, and ",a" is
  // noted as unread. In the next row the similar piece "b],c" belongs to stage 1, whose closing
  // bracket is dropped first, so both records are read. The quoted remainder is not a raw slice of
  // the input: it lacks the "[" that followed the blank, and a line break appears as a backslash
  // and an n.
  const Case cases[] = {
      {"one stage", "[[" + a + "," + b + "]]", {2}, nullptr},
      {"second stage empty", "[[" + b + "," + a + "],[]]", {2, 0}, nullptr},
      {"three stages, stage 1 empty (last piece even)", "[[" + a + "],[],[" + b + "," + c + "]]", {1, 0, 2}, nullptr},
      {"four stages (last piece odd)", "[[" + a + "],[" + b + "],[],[" + c + "," + a + "]]", {1, 1, 0, 2}, nullptr},
      {"all stages empty", "[[],[],[]]", {0, 0, 0}, nullptr},
      {"zero stages read as one empty stage", "[]", {0}, nullptr},
      {"empty text reads as one empty stage", "", {0}, nullptr},
      {"a line break at the end and extra closing brackets lose nothing", "[[" + a + "],[" + b + "]]]]\r\n", {1, 1},
       nullptr},
      {"blanks between stages keep only the first stage", "[[" + a + "], [" + b + "," + c + "]]", {1},
       "stage 0: ', {\"iObstacleType\":0,"},
      {"line breaks between stages keep only the first stage", "[[" + a + "," + c + "],\n[" + b + "]]", {2},
       "stage 0: ',\\n{\"iObstacleType\""},
      {"a stray bracket ends an even stage early", "[[" + a + "],[" + b + "],[" + c + "]," + a + "],[" + c + "]]",
       {1, 1, 1, 1}, "stage 2: ',{\"iObstacleType\":3,"},
      {"an odd stage loses its closing brackets before it is read", "[[" + a + "],[" + b + "]," + c + "],[" + c + "]]",
       {1, 2, 1}, nullptr},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    Stages stages;
    std::string error, unread;
    // Reading succeeds even when records are left behind, so the return value alone does not
    // reveal the loss. Only the unread note does, and code that means to save the lists again has
    // to look at it.
    ASSERT_TRUE(StageFiles::ReadObstacles(test.text, stages, &error, &unread)) << error;
    EXPECT_EQ(Counts(stages), test.counts);
    if (test.unread) {
      EXPECT_NE(unread.find(test.unread), std::string::npos) << unread;
    } else {
      EXPECT_EQ(unread, "");
    }
  }
}

TEST(StageFilesTest, ObstacleRecordsKeepFileOrderAndValues) {
  // The last record spells its numbers with exponents, "1e-3" and "2.5E2". Both count as reals and
  // come out as 0.001 and 250.0.
  const std::string text = "[[" + Rec(0, "-2.5", "120.0", 0, "20.0", 1) + "," + Rec(3, "1.0", "80.0", 5) + "],[],[" +
                           Rec(4, "1e-3", "2.5E2") + "]]";
  Stages stages;
  ASSERT_TRUE(StageFiles::ReadObstacles(text, stages, nullptr));
  ASSERT_EQ(Counts(stages), (std::vector<std::size_t>{2, 0, 1}));
  EXPECT_EQ(stages[0][0], Item(OBSTACLETYPE::SAW, -2.5, 120.0, 0, 20.0, 1));
  EXPECT_EQ(stages[0][1], Item(OBSTACLETYPE::STAR, 1.0, 80.0, 5, 0.0, 0));
  EXPECT_EQ(stages[2][0], Item(OBSTACLETYPE::SPEICALSTAR, 0.001, 250.0, 0, 0.0, 0));
}

// The list is not cleared first: the stage already present stays at index 0, and the two stages of
// the text land at 1 and 2, giving {1, 1, 0}. A caller that wants only the file's stages has to
// pass an empty list.
TEST(StageFilesTest, ObstacleReaderAppendsToExistingStages) {
  Stages stages(1);
  stages[0].emplace_back(1, 0.0, 0.0, 0, 0.0, 0);
  ASSERT_TRUE(StageFiles::ReadObstacles("[[" + Rec(2, "0.0", "50.0") + "],[]]", stages, nullptr));
  EXPECT_EQ(Counts(stages), (std::vector<std::size_t>{1, 1, 0}));
  EXPECT_EQ(stages[1][0].iObstacleType, OBSTACLETYPE::HAND);
}

TEST(StageFilesTest, AbsentOptionalKeysTakeDefaultsRecordByRecord) {
  // Only "iObstacleType", "posX" and "posY" are required; each record is judged by its own keys.
  const std::string text =
      "[[{\"iObstacleType\":0,\"posX\":1.0,\"posY\":2.0},"
      "{\"iObstacleType\":3,\"iObstacleCount\":4,\"iReverse\":1,\"posX\":3.0,\"posY\":4.0,\"fSawWidth\":6.5},"
      "{\"posY\":6.0,\"fSawWidth\":0.0,\"posX\":5.0,\"iObstacleType\":0}]]";
  Stages stages;
  ASSERT_TRUE(StageFiles::ReadObstacles(text, stages, nullptr));
  ASSERT_EQ(stages.size(), 1u);
  // The first record has no "fSawWidth" and gets 10.0, while the third states 0.0 and keeps it, so
  // an explicit zero is not mistaken for an absent key. The third also lists its keys in another
  // order, which makes no difference.
  EXPECT_EQ(stages[0][0], Item(0, 1.0, 2.0, 0, 10.0, 0));
  EXPECT_EQ(stages[0][1], Item(3, 3.0, 4.0, 4, 6.5, 1));
  EXPECT_EQ(stages[0][2], Item(0, 5.0, 6.0, 0, 0.0, 0));
}

TEST(StageFilesTest, RecordsThatBreakTheFormatAreRejected) {
  struct Case {
    const char* record;
    const char* fragment;  // expected in the error
  };
  // The numeric rows sit just outside what is accepted: 2147483648 and -2147483649 are one past
  // either end of a 32-bit integer, and 1e39 is a valid double beyond the largest float, about
  // 3.4e38. An integer is not accepted where a real is expected, nor 2.0 where an integer is, and
  // an optional key set to null is an error and not the same as an absent one.
  const Case cases[] = {
      {R"({"iObstacleType":0,"posX":3,"posY":1.0})", "\"posX\" must be a real"},
      {R"({"iObstacleType":0,"posX":3.0,"posY":"1.0"})", "\"posY\" must be a real"},
      {R"({"iObstacleType":1.0,"posX":3.0,"posY":1.0})", "\"iObstacleType\" must be a 32-bit integer"},
      {R"({"iObstacleType":2147483648,"posX":3.0,"posY":1.0})", "\"iObstacleType\" must be a 32-bit integer"},
      {R"({"iObstacleType":-2147483649,"posX":3.0,"posY":1.0})", "\"iObstacleType\" must be a 32-bit integer"},
      {R"({"posX":3.0,"posY":1.0})", "\"iObstacleType\" is missing"},
      {R"({"iObstacleType":0,"posY":1.0})", "\"posX\" is missing"},
      {R"({"iObstacleType":0,"posX":1.0})", "\"posY\" is missing"},
      {R"({"iObstacleType":0,"posX":1.0,"posY":1.0,"fSawWidth":20})", "\"fSawWidth\" must be a real"},
      {R"({"iObstacleType":3,"posX":1e308,"posY":1.0})", "\"posX\" 1e+308 is out of the range of a float"},
      {R"({"iObstacleType":3,"posX":1.0,"posY":-1e39})", "\"posY\" -1e+39 is out of the range of a float"},
      {R"({"iObstacleType":0,"posX":1.0,"posY":1.0,"fSawWidth":1e300})", "\"fSawWidth\" 1e+300 is out of"},
      {R"({"iObstacleType":3,"posX":1.0,"posY":1.0,"iObstacleCount":2.0})", "\"iObstacleCount\" must be a 32-bit"},
      {R"({"iObstacleType":0,"posX":1.0,"posY":1.0,"iReverse":true})", "\"iReverse\" must be a 32-bit integer"},
      {R"({"iObstacleType":0,"posX":1.0,"posY":1.0,"iReverse":null})", "\"iReverse\" must be a 32-bit integer"},
      {R"(7)", "not an object"},
      {R"({"iObstacleType":0,"posX":1.0,)", "not valid JSON"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.record);
    eng::LogCapture log;
    Stages stages;
    std::string error;
    EXPECT_FALSE(StageFiles::ReadObstacles(std::string("[[") + test.record + "]]", stages, &error));
    EXPECT_NE(error.find(test.fragment), std::string::npos) << error;
    // The caller's error string and the logged line are the same text, and the count below ensures
    // that a failure is logged once, not again at each level it passes through.
    EXPECT_TRUE(HasLine(log, eng::LogLevel::Error, error));
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 1);
  }
}

TEST(StageFilesTest, ObstacleFailureStopsWhereItOccursAndKeepsWhatWasRead) {
  const std::string good = Rec(3, "1.0", "10.0", 3);
  // A good record follows the bad one within stage 1. Skipping the bad record and carrying on
  // would give that stage two records, so the count of one proves that reading stops there. After
  // a false return the list is partly filled and does not represent the file.
  const std::string text = "[[" + good + "],[" + good + ",{\"iObstacleType\":0,\"posX\":3,\"posY\":1.0}," + good +
                           "],[" + good + "]]";
  Stages stages;
  std::string error;
  EXPECT_FALSE(StageFiles::ReadObstacles(text, stages, &error));
  // Stage 1 fails at record 1: stage 0 is whole, stage 1 keeps record 0, stage 2 is never read.
  EXPECT_EQ(Counts(stages), (std::vector<std::size_t>{1, 1}));
  EXPECT_NE(error.find("stage 1, record 1"), std::string::npos) << error;
}

TEST(StageFilesTest, WallHeightsReadByPositionFromIntegersOrReals) {
  eng::LogCapture log;
  std::vector<Item2> walls;
  std::string error;
  // Wall heights may be integers, unlike the coordinates of obstacle records: 300 is read as
  // 300.0. The third record has no "wave_no" at all and still gets number 2 from its place in the
  // array.
  ASSERT_TRUE(StageFiles::ReadWallHeights(
      R"([{"wave_no":7,"ltWallHeight":300},{"wave_no":0,"ltWallHeight":280.5},{"ltWallHeight":0.1}])", walls, &error))
      << error;
  ASSERT_EQ(walls.size(), 3u);
  EXPECT_EQ(walls[0], Item2(0, 300.0));  // the stored "wave_no" is not read
  EXPECT_EQ(walls[1], Item2(1, 280.5));
  EXPECT_EQ(walls[2], Item2(2, static_cast<double>(0.1f)));  // rounded to single precision
  EXPECT_TRUE(HasLine(log, eng::LogLevel::Info, "ltWallHeight aaaaaaaaaaaaaaaaaaaa==300"));
  EXPECT_TRUE(HasLine(log, eng::LogLevel::Info, "ltWallHeight aaaaaaaaaaaaaaaaaaaa==280.5"));
  // The stored height is 0.1f widened to double, which is slightly more than 0.1, yet the log must
  // show the short form. Printing the double at full precision would give 0.10000000149011612 and
  // fail here.
  EXPECT_TRUE(HasLine(log, eng::LogLevel::Info, "ltWallHeight aaaaaaaaaaaaaaaaaaaa==0.1"));
}

TEST(StageFilesTest, WallRecordsAfterTheArrayAreNotedAsUnread) {
  std::vector<Item2> walls;
  std::string unread;
  // The array ends at the first "]", so the 300.0 record lies outside it and only one wall is
  // read, still with a true result. The note leaves out the surplus "]" and starts at the comma.
  ASSERT_TRUE(StageFiles::ReadWallHeights(R"([{"ltWallHeight":280.0}]],{"ltWallHeight":300.0}])", walls, nullptr,
                                          &unread));
  EXPECT_EQ(walls.size(), 1u);
  EXPECT_NE(unread.find("levelinfo.json): ',{\"ltWallHeight\":300.0}]' after the wall records is not read"),
            std::string::npos)
      << unread;
  // Emptied so that the next check concerns only the second call. A final line break is not lost
  // data and must not produce a note.
  unread.clear();
  ASSERT_TRUE(StageFiles::ReadWallHeights("[{\"ltWallHeight\":280.0}]\n", walls, nullptr, &unread));
  EXPECT_EQ(unread, "");
}

TEST(StageFilesTest, WallHeightFailuresStopWhereTheyOccur) {
  struct Case {
    const char* text;
    std::size_t kept;
  };
  // The 280.0 record comes first in the rows that keep one wall, so the count shows that records
  // ahead of the bad one stay in the list. A top-level object keeps none, because the heights must
  // be in an array.
  const Case cases[] = {
      {R"([{"ltWallHeight":280.0},{"ltWallHeight":"300"}])", 1},
      {R"([{"ltWallHeight":280.0},{"wave_no":1}])", 1},
      {R"([{"ltWallHeight":280.0},300.0])", 1},
      {R"([{"ltWallHeight":280.0},{"ltWallHeight":1e40}])", 1},
      {R"({"ltWallHeight":280.0})", 0},
      {R"([{"ltWallHeight":)", 0},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.text);
    eng::LogCapture log;
    std::vector<Item2> walls;
    std::string error;
    EXPECT_FALSE(StageFiles::ReadWallHeights(test.text, walls, &error));
    EXPECT_EQ(walls.size(), test.kept);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 1);
  }
}

TEST(StageFilesTest, BalanceTurnsPercentagesIntoSinglePrecisionFractions) {
  // Only the first element of the array counts. The second has a string where an integer is
  // needed, so reading it would turn this success into a failure.
  const std::string text =
      R"([{"iGetStar":10,"iGetSpecialStar":33,"iBranchDamage":7,"iSawDamage":0,"iMonsterHandDamage":100,)"
      R"("iAxePower0":2,"iAxePower1":3,"iAxePower2":5,"iAxePower3":25},{"iGetStar":"not read"}])";
  eng::LogCapture log;
  StageFiles::Balance balance;
  std::string error;
  ASSERT_TRUE(StageFiles::ReadBalance(text, balance, &error)) << error;
  // Each percentage is the float times the float constant 0.01f, in single precision.
  EXPECT_EQ(balance.fGetStarAxeMount, 10.0f * 0.01f);
  // This comparison allows a few units in the last place, since 10 times the rounded constant
  // 0.01f need not have the same bits as 0.1f. The line above is exact, so computing in double or
  // dividing by 100 could break it.
  EXPECT_FLOAT_EQ(balance.fGetStarAxeMount, 0.1f);
  EXPECT_EQ(balance.fGetSpecialStarAxeMount, 33.0f * 0.01f);
  EXPECT_EQ(balance.fBranchDamage, 7.0f * 0.01f);
  EXPECT_EQ(balance.fSawDamage, 0.0f);
  EXPECT_EQ(balance.fMonsterHandDamage, 100.0f * 0.01f);
  EXPECT_EQ(balance.iAxeAttackPower, (std::array<std::int32_t, 4>{2, 3, 5, 25}));
  EXPECT_TRUE(HasLine(log, eng::LogLevel::Info, "jsonString2==" + text));
  // Of the four axe powers this line shows the last, 25 from "iAxePower3". It belongs to a
  // successful read, and the test of rejected texts relies on its absence.
  EXPECT_TRUE(HasLine(log, eng::LogLevel::Info, "iAxeAttackPower==25"));
}

// The play cycle's length is an optional key: 3 when absent (the shipped file), else a whole
// number from 1 to the stage limit.
TEST(StageFilesTest, BalanceMayGiveThePlayCycle) {
  // Left without its closing "}]" so that each case can append keys to the same object before the
  // text is completed in the loop.
  const std::string head =
      R"([{"iGetStar":10,"iGetSpecialStar":33,"iBranchDamage":7,"iSawDamage":0,"iMonsterHandDamage":100,)"
      R"("iAxePower0":2,"iAxePower1":3,"iAxePower2":5,"iAxePower3":25)";
  struct Case {
    const char* extra;
    bool read;
    int cycle;
  };
  const Case cases[] = {
      {"", true, 3},
      {R"(,"iCycleStage":5)", true, 5},
      {R"(,"iCycleStage":1,"sNote":"keys it does not know are ignored")", true, 1},
      {R"(,"iCycleStage":0)", false, 9},
      {R"(,"iCycleStage":1001)", false, 9},
      {R"(,"iCycleStage":2.5)", false, 9},
      {R"(,"iCycleStage":"4")", false, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extra);
    eng::LogCapture log;
    StageFiles::Balance balance;
    // 9 is neither the default nor a value in the table, so it shows what the reader did. Without
    // the key the result must be 3, which means the default is written over the 9; after a
    // rejected value the 9 must still be there.
    balance.iCycleStage = 9;
    std::string error;
    EXPECT_EQ(StageFiles::ReadBalance(head + c.extra + "}]", balance, &error), c.read) << error;
    EXPECT_EQ(balance.iCycleStage, c.cycle);
    if (!c.read) {
      EXPECT_NE(error.find("iCycleStage"), std::string::npos) << error;
    }
  }
}

TEST(StageFilesTest, BalanceNeedsAllNineIntegerKeysAndIsLeftUnchangedOtherwise) {
  // The first text has eight good keys and lacks only "iAxePower3"; the second has all nine, but
  // 10.0 is a real and is rejected although it is a whole number. The others fail earlier, on the
  // shape of the document.
  const char* cases[] = {
      R"([{"iGetStar":10,"iGetSpecialStar":30,"iBranchDamage":10,"iSawDamage":10,"iMonsterHandDamage":20,)"
      R"("iAxePower0":2,"iAxePower1":3,"iAxePower2":5}])",
      R"([{"iGetStar":10.0,"iGetSpecialStar":30,"iBranchDamage":10,"iSawDamage":10,"iMonsterHandDamage":20,)"
      R"("iAxePower0":2,"iAxePower1":3,"iAxePower2":5,"iAxePower3":8}])",
      R"({"iGetStar":10})",
      R"([])",
      R"([7])",
      R"([{"iGetStar":)",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    eng::LogCapture log;
    StageFiles::Balance balance;
    // Preset values that reveal a partial update. With the first text, a reader that stored each
    // key as it went would turn the 0.5 into 0.1 and the first three powers into 2, 3 and 5 before
    // finding the fourth missing, so nothing may be stored until every key has passed.
    balance.fGetStarAxeMount = 0.5f;
    balance.iAxeAttackPower = {9, 9, 9, 9};
    std::string error;
    EXPECT_FALSE(StageFiles::ReadBalance(text, balance, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(balance.fGetStarAxeMount, 0.5f);
    EXPECT_EQ(balance.iAxeAttackPower, (std::array<std::int32_t, 4>{9, 9, 9, 9}));
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 1);
    EXPECT_FALSE(log.Contains("iAxeAttackPower=="));
  }
}

TEST(StageFilesTest, WriterEmitsTheCompactForm) {
  // Whole numbers such as 80.0 must keep their ".0" in the output: the reader demands reals for
  // these keys and would reject a plain 80. The empty second stage has to appear as "[]", or later
  // stages would move down by one.
  const Stages stages = {{Item(0, -2.5, 120.0, 0, 20.0, 1), Item(3, 1.0, 80.0, 5, 0.0, 0)}, {}};
  EXPECT_EQ(StageFiles::WriteObstacles(stages, nullptr),
            R"([[{"iObstacleType":0,"iObstacleCount":0,"iReverse":1,"posX":-2.5,"posY":120.0,"fSawWidth":20.0},)"
            R"({"iObstacleType":3,"iObstacleCount":5,"iReverse":0,"posX":1.0,"posY":80.0,"fSawWidth":0.0}],[]])");
  // The height made from 0.1f is written with all the digits of its double value, which reads back
  // to the same float. 1e+20 has no decimal point, but its exponent makes it a real in JSON.
  EXPECT_EQ(StageFiles::WriteWallHeights({Item2(0, 280.0), Item2(1, 1e20), Item2(2, static_cast<double>(0.1f))}, nullptr),
            R"([{"wave_no":0,"ltWallHeight":280.0},{"wave_no":1,"ltWallHeight":1e+20},)"
            R"({"wave_no":2,"ltWallHeight":0.10000000149011612}])");
}

TEST(StageFilesTest, WrittenFilesReadBackToTheSameLists) {
  // Holds both ends of the 32-bit integer range, and 1e20, which no 64-bit integer can hold.
  const Item tricky(std::numeric_limits<std::int32_t>::min(), 0.1, 1e-7, std::numeric_limits<std::int32_t>::max(),
                    1e20, -1);
  const Item plain(1, -7.0, 300.0, 0, 10.0, 0);
  // Obstacle values are only checked against the float range and not rounded to it: 123456789.125
  // and the double 1.0 / 3.0 have more digits than a float can carry and must come back unchanged.
  const Item precise(2, 1.0 / 3.0, -0.0, 6, 123456789.125, 1);
  // Stage counts 1 to 4 with empty stages at the start, middle and end: the parity of the
  // last piece and empty pieces both matter to the reader.
  const Stages cases[] = {
      {{tricky, plain}},
      {{}, {precise}},
      {{plain}, {}, {tricky, precise, plain}},
      {{precise}, {plain, tricky}, {}, {}},
      {{}, {}, {}, {plain}},
  };
  for (const Stages& stages : cases) {
    const std::optional<std::string> text = StageFiles::WriteObstacles(stages, nullptr);
    ASSERT_TRUE(text);
    SCOPED_TRACE(*text);
    Stages read;
    ASSERT_TRUE(StageFiles::ReadObstacles(*text, read, nullptr));
    EXPECT_EQ(read, stages);
  }

  // Each height is a float widened to double, because the reader rounds heights to single
  // precision. The double 1.0 / 3.0 would come back as a different number and the final comparison
  // would fail. The numbers 0 to 3 equal the positions, since the reader assigns those.
  const std::vector<Item2> walls = {Item2(0, 280.0), Item2(1, static_cast<double>(0.1f)),
                                    Item2(2, static_cast<double>(1.0f / 3.0f)), Item2(3, static_cast<double>(1e-30f))};
  const std::optional<std::string> text = StageFiles::WriteWallHeights(walls, nullptr);
  ASSERT_TRUE(text);
  std::vector<Item2> read;
  ASSERT_TRUE(StageFiles::ReadWallHeights(*text, read, nullptr));
  EXPECT_EQ(read, walls);
}

// A locale whose numbers use "," for the decimal point and group thousands.
struct CommaDecimal : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  // The character with value 3 means groups of three digits, so a stream using this locale prints
  // 1000 as "1.000" and 1234.5 as "1.234,5". Either form would corrupt the JSON.
  std::string do_grouping() const override { return "\3"; }
};

TEST(StageFilesTest, FormatsIgnoreTheGlobalLocale) {
  // The new locale takes ownership of the facet, so nothing has to delete it. The previous global
  // locale is kept to be put back after the calls.
  const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
  const Stages stages = {{Item(0, -2.5, 1234.5, 1000, 20.0, 1)}};
  const std::optional<std::string> text = StageFiles::WriteObstacles(stages, nullptr);
  Stages read;
  // The outcome is stored and asserted only after the locale is restored. A failing ASSERT returns
  // from the test at once, and doing so earlier would leave the comma locale in force for the
  // tests that run afterwards.
  const bool ok = text && StageFiles::ReadObstacles(*text, read, nullptr);
  std::locale::global(previous);
  ASSERT_TRUE(ok);
  EXPECT_EQ(*text,
            R"([[{"iObstacleType":0,"iObstacleCount":1000,"iReverse":1,"posX":-2.5,"posY":1234.5,"fSawWidth":20.0}]])");
  EXPECT_EQ(read, stages);
}

TEST(StageFilesTest, WriterRefusesNumbersThatCouldNotBeReadBack) {
  // JSON has no spelling for NaN or infinity, and nlohmann::json writes them as null, which the
  // reader would reject as not a real. The writer has to fail instead of producing such a file.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  std::string error;
  EXPECT_FALSE(StageFiles::WriteObstacles({{Item(0, 1.0, 2.0, 0, 10.0, 0)}, {Item(0, nan, 2.0, 0, 10.0, 0)}}, &error));
  EXPECT_NE(error.find("Stage 1, record 0 posX"), std::string::npos) << error;
  EXPECT_FALSE(StageFiles::WriteObstacles({{Item(0, 1.0, 2.0, 0, -inf, 0)}}, &error));
  EXPECT_FALSE(StageFiles::WriteWallHeights({Item2(0, inf)}, &error));
  EXPECT_NE(error.find("ltWallHeight"), std::string::npos) << error;
  // 1e39 is finite and could be written without trouble, but the reader's float range check would
  // turn it down on the next load, so the writer applies the same limit.
  EXPECT_FALSE(StageFiles::WriteObstacles({{Item(0, 1.0, 1e39, 0, 10.0, 0)}}, &error));
  EXPECT_NE(error.find("record 0 posY is out of the range of a float"), std::string::npos) << error;
  EXPECT_FALSE(StageFiles::WriteWallHeights({Item2(0, -1e300)}, &error));
}

TEST(StageFilesTest, FilesPastTheLimitsAreRefusedBeforeParsingWithTheFileNamed) {
  // The brackets are balanced, so the text is well-formed JSON and only its depth can be the
  // reason for refusal. A parser that recursed once per level could exhaust the stack on it.
  const std::string deep = std::string(66000, '[') + std::string(66000, ']');
  std::string manyStages = "[";
  // The loop includes the limit itself, so it makes 1001 stages, one too many. The record and wall
  // texts below are built the same way.
  for (std::size_t s = 0; s <= StageFiles::kMaxStages; ++s) manyStages += s == 0 ? "[]" : ",[]";
  manyStages += "]";
  std::string manyRecords = "[[";
  for (std::size_t k = 0; k <= StageFiles::kMaxRecordsPerStage; ++k) manyRecords += (k ? "," : "") + Rec(3, "0.0", "1.0");
  manyRecords += "]]";
  std::string manyWalls = "[";
  for (std::size_t s = 0; s <= StageFiles::kMaxStages; ++s) manyWalls += s == 0 ? "{\"ltWallHeight\":1}" : ",{\"ltWallHeight\":1}";
  manyWalls += "]";
  // 4194304 blanks plus four brackets make the 4194308 bytes named in the expected messages. Apart
  // from its size the text is valid, just one empty stage with blanks inside.
  const std::string huge = "[[" + std::string(StageFiles::kMaxFileBytes, ' ') + "]]";
  enum class File { Obstacles, Walls, Balance };
  struct Case {
    const char* name;
    File file;
    std::string text;
    const char* fragment;
  };
  // The texts behind the byte-order marks are valid on their own, so the mark alone causes the
  // refusal. Each fragment includes the file name, because the three readers share the wording of
  // several limits and the name tells the user which file to mend.
  const Case cases[] = {
      {"deep obstacles", File::Obstacles, deep, "ItemData.json): arrays or objects nested more than 16 levels"},
      {"deep obstacles, unclosed", File::Obstacles, std::string(66000, '['), "ItemData.json): arrays or objects nested"},
      {"deep walls", File::Walls, deep, "levelinfo.json): arrays or objects nested more than 16 levels"},
      {"deep balance", File::Balance, "[" + deep + "]", "Control.json): arrays or objects nested more than 16 levels"},
      {"large obstacles", File::Obstacles, huge, "ItemData.json): 4194308 bytes, more than the limit of 4194304"},
      {"large walls", File::Walls, huge, "levelinfo.json): 4194308 bytes, more than the limit"},
      {"large balance", File::Balance, huge, "Control.json): 4194308 bytes, more than the limit"},
      {"stages", File::Obstacles, manyStages, "ItemData.json): more than the limit of 1000 stages"},
      {"records", File::Obstacles, manyRecords, "ItemData.json), stage 0: 1001 records, more than the limit of 1000"},
      {"walls", File::Walls, manyWalls, "levelinfo.json): 1001 stages, more than the limit of 1000"},
      {"byte-order mark", File::Obstacles, "\xEF\xBB\xBF[[]]", "ItemData.json): begins with a byte-order mark"},
      {"byte-order mark, walls", File::Walls, "\xEF\xBB\xBF[]", "levelinfo.json): begins with a byte-order mark"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    eng::LogCapture log;
    std::string error;
    Stages stages;
    std::vector<Item2> walls;
    StageFiles::Balance balance;
    const bool ok = c.file == File::Obstacles ? StageFiles::ReadObstacles(c.text, stages, &error)
                    : c.file == File::Walls   ? StageFiles::ReadWallHeights(c.text, walls, &error)
                                              : StageFiles::ReadBalance(c.text, balance, &error);
    EXPECT_FALSE(ok);
    EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 1);
    // The obstacle list is only held to the stage limit, as a failing read may leave stages in it.
    // The wall list has to be empty, so 1001 walls must be counted before the first one is
    // appended.
    EXPECT_LE(stages.size(), StageFiles::kMaxStages);
    EXPECT_TRUE(walls.empty());
  }
  // At the limits themselves, everything is read.
  Stages stages;
  std::string atLimit = "[[";
  for (std::size_t k = 0; k < StageFiles::kMaxRecordsPerStage; ++k) atLimit += (k ? "," : "") + Rec(3, "0.0", "1.0");
  atLimit += "]]";
  EXPECT_TRUE(StageFiles::ReadObstacles(atLimit, stages, nullptr));
  EXPECT_EQ(stages.at(0).size(), StageFiles::kMaxRecordsPerStage);
}

TEST(StageFilesTest, WriterRefusesListsPastTheReadersLimits) {
  // The editor can make a stage past the last one as often as it is asked.
  const Stages atLimit(StageFiles::kMaxStages);
  // A list exactly at the limit must pass both ways: if the writer allowed more than the reader, a
  // save could produce a file that the next load turns down.
  const std::optional<std::string> text = StageFiles::WriteObstacles(atLimit, nullptr);
  ASSERT_TRUE(text);
  Stages read;
  EXPECT_TRUE(StageFiles::ReadObstacles(*text, read, nullptr));
  EXPECT_TRUE(StageFiles::WriteWallHeights(std::vector<Item2>(StageFiles::kMaxStages, Item2(0, 300.0)), nullptr));

  eng::LogCapture log;
  std::string error;
  EXPECT_FALSE(StageFiles::WriteObstacles(Stages(StageFiles::kMaxStages + 1), &error));
  EXPECT_NE(error.find("ItemData.json): 1001 stages, more than the limit of 1000"), std::string::npos) << error;
  const std::vector<Item2> manyWalls(StageFiles::kMaxStages + 1, Item2(0, 300.0));
  EXPECT_FALSE(StageFiles::WriteWallHeights(manyWalls, &error));
  EXPECT_NE(error.find("levelinfo.json): 1001 stages"), std::string::npos) << error;
  // The overfull stage comes second, so the message has to name stage 1, which a check of the
  // first stage alone could not do.
  const Stages manyRecords = {{}, std::vector<Item>(StageFiles::kMaxRecordsPerStage + 1, Item(3, 0.0, 1.0, 0, 0.0, 0))};
  EXPECT_FALSE(StageFiles::WriteObstacles(manyRecords, &error));
  EXPECT_NE(error.find("Stage 1: 1001 records, more than the limit of 1000"), std::string::npos) << error;
}

TEST(StageFilesTest, CharcterStateNamesMatchTheRoutineNames) {
  const char* names[] = {"IDLE", "WALK", "FLYING", "CRASH", "LANDING", "AXE", "STARTJUMP", "CUT", "FAIL", "WINPOSE", "Max"};
  // The loop includes Max, so the table needs one entry for each value from 0 to Max, in enum
  // order. A state added to the enum without a name here would make the loop read past the end of
  // the table.
  for (int s = 0; s <= CHARCTERSTATE::Max; ++s) {
    EXPECT_STREQ(CharcterStateName(static_cast<CHARCTERSTATE>(s)), names[s]);
  }
  // 11 is one past Max. Values outside the enum must give an empty string and not a null pointer,
  // which EXPECT_STREQ would tell apart from "".
  EXPECT_STREQ(CharcterStateName(static_cast<CHARCTERSTATE>(11)), "");
  EXPECT_STREQ(CharcterStateName(static_cast<CHARCTERSTATE>(-1)), "");
}

// Reads from the source tree, not from the working directory, so the result does not depend on
// where the tests are started. A file that cannot be read comes back as "", which the caller has
// to check for.
std::string ShippedText(const char* name) {
  const std::optional<std::string> text =
      eng::ReadTextFile(std::string(WALLFALL_SOURCE_DIR) + "/data/Resources/" + name);
  return text.value_or("");
}

TEST(ShippedStageFilesTest, LoadCompletelyAndAreInTheWrittenForm) {
  const std::string itemData = ShippedText("ItemData.json");
  const std::string levelInfo = ShippedText("levelinfo.json");
  const std::string control = ShippedText("Control.json");
  ASSERT_FALSE(itemData.empty());
  ASSERT_FALSE(levelInfo.empty());
  ASSERT_FALSE(control.empty());

  Stages stages;
  std::vector<Item2> walls;
  StageFiles::Balance balance;
  std::string error;
  ASSERT_TRUE(StageFiles::ReadObstacles(itemData, stages, &error)) << error;
  ASSERT_TRUE(StageFiles::ReadWallHeights(levelInfo, walls, &error)) << error;
  ASSERT_TRUE(StageFiles::ReadBalance(control, balance, &error)) << error;
  // These sizes are asserted, not just expected, because the loop below uses one index for both
  // lists and would run past the walls if there were fewer of them than stages.
  ASSERT_EQ(stages.size(), 3u);
  ASSERT_EQ(walls.size(), 3u);

  // The editor rewrites these files; committed files already in that form give clean diffs.
  EXPECT_EQ(StageFiles::WriteObstacles(stages, nullptr), itemData);
  EXPECT_EQ(StageFiles::WriteWallHeights(walls, nullptr), levelInfo);

  for (std::size_t s = 0; s < stages.size(); ++s) {
    SCOPED_TRACE("stage " + std::to_string(s));
    EXPECT_FALSE(stages[s].empty());
    for (const Item& item : stages[s]) {
      // Comparing against the two ends works because SAW and SPEICALSTAR are the lowest and
      // highest obstacle types, stored as 0 and 4.
      EXPECT_GE(item.iObstacleType, OBSTACLETYPE::SAW);
      EXPECT_LE(item.iObstacleType, OBSTACLETYPE::SPEICALSTAR);
      EXPECT_GT(item.posY, 0.0);
      // Each obstacle must sit below the top of its own stage's wall, so lowering a height in
      // levelinfo.json can fail here even though ItemData.json has not changed.
      EXPECT_LT(item.posY, walls[s].ltWallHeight);
    }
  }
  // Every axe band must pay: a stronger axe never needs more taps.
  for (int a = 0; a < 4; ++a) EXPECT_GT(balance.iAxeAttackPower[a], 0);
  for (int a = 1; a < 4; ++a) EXPECT_GT(balance.iAxeAttackPower[a], balance.iAxeAttackPower[a - 1]);
  EXPECT_GT(balance.fGetStarAxeMount, 0.0f);
}

}  // namespace
