/*
 * Checks how resource names become paths and texts while the shared data folder points elsewhere.
 * A name without an extension gets ".json", whereas "strings.txt" keeps its own. The last test
 * uses no fixture and expects the default folder, so it relies on every redirection having been
 * undone.
 */
#include "engine/core/Resources.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "tests/common/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Points the data folder at a fresh temporary folder and restores it afterwards.
class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override { eng::Resources::SetDataDir(dir_); }
  void TearDown() override { eng::Resources::SetDataDir(previous_); }

  // Read while the fixture is constructed, before SetUp redirects the folder, so TearDown gets the
  // earlier value back.
  const fs::path previous_ = eng::Resources::DataDir();
  wftest::TempDir temp_;
  const fs::path dir_ = temp_.Path();
};

TEST_F(ResourcesTest, TextResourcesAreAddressedByNameInTheResourcesFolder) {
  EXPECT_EQ(eng::Resources::ApplicationDataPath(), dir_);
  EXPECT_EQ(eng::Resources::TextPath("ItemData"), dir_ / "Resources" / "ItemData.json");
  EXPECT_EQ(eng::Resources::TextPath("strings.txt"), dir_ / "Resources" / "strings.txt");

  ASSERT_TRUE(eng::WriteFileAtomic(dir_ / "Resources" / "Control.json", "[{}]", nullptr));
  ASSERT_TRUE(eng::WriteFileAtomic(dir_ / "Resources" / "strings.txt", "plain", nullptr));
  EXPECT_EQ(eng::Resources::LoadText("Control"), "[{}]");
  EXPECT_EQ(eng::Resources::LoadText("strings.txt"), "plain");
}

TEST_F(ResourcesTest, AMissingResourceIsAnErrorNamingIt) {
  // Has to exist before the load, so that the error is logged while it captures.
  eng::LogCapture log;
  EXPECT_FALSE(eng::Resources::LoadText("levelinfo"));
  EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Text resource not found: levelinfo"));
}

TEST(ResourcesDefaultTest, DataFolderDefaultsToData) { EXPECT_EQ(eng::Resources::DataDir(), fs::path("data")); }

}  // namespace
