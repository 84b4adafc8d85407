/*
 * Runs FormatGrouped over a table of values and decimal counts, one test per row, and compares the
 * whole string.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/GameUtil.h"

namespace {

struct GroupedCase {
  double value;
  int decimals;
  const char* text;
};

class FormatGroupedCases : public ::testing::TestWithParam<GroupedCase> {};

TEST_P(FormatGroupedCases, GroupsThousandsAndRoundsTheDecimals) {
  const GroupedCase& c = GetParam();
  EXPECT_EQ(game_util::FormatGrouped(c.value, c.decimals), c.text);
}

// Rounding has to come before grouping and the sign: 999.99996 becomes 1,000.0000 and gains a
// comma, while -0.00004 rounds to zero and loses its minus.
INSTANTIATE_TEST_SUITE_P(
    Values, FormatGroupedCases,
    ::testing::Values(GroupedCase{0.004, 4, "0.0040"}, GroupedCase{1234.5, 4, "1,234.5000"},
                      GroupedCase{123, 0, "123"}, GroupedCase{1234567, 0, "1,234,567"},
                      GroupedCase{999.99996, 4, "1,000.0000"}, GroupedCase{-1234.5, 1, "-1,234.5"},
                      GroupedCase{-0.00004, 4, "0.0000"}, GroupedCase{-0.0, 2, "0.00"}));

}  // namespace
