/*
 * Checks that a present object passes through as the same pointer, and that a missing one ends the
 * process with a message giving its description and the calling line.
 */
#include "engine/core/Wired.h"

#include <gtest/gtest.h>

namespace {

TEST(WiredDeathTest, AMissingObjectStopsTheRunNamingItAndTheCaller) {
  int present = 3;
  EXPECT_EQ(&eng::Wired(&present, "the counter"), &present);
  eng::ExpectWired(true, "a condition that holds");

  int* missing = nullptr;
  EXPECT_DEATH(eng::Wired(missing, "the stage's GameManager"),
               "wiring fault: the stage's GameManager is missing \\(.*WiredTests.cpp:[0-9]+\\)");
  EXPECT_DEATH(eng::ExpectWired(false, "the editor's camera"), "wiring fault: the editor's camera is missing");
}

}  // namespace
