#include "engine/core/Resources.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "tests/common/TempDir.h"

namespace {

namespace fs = std::filesystem;

// A world whose data folder is a fresh temporary folder.
class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override { eng::Resources::Of(world).SetDataDir(dir_); }

  wftest::TempDir temp_;
  const fs::path dir_ = temp_.Path();
  eng::World world;
  const eng::Resources& resources = eng::Resources::Of(world);
};

TEST_F(ResourcesTest, TextResourcesAreAddressedByNameInTheResourcesFolder) {
  EXPECT_EQ(eng::Resources::ApplicationDataPath(world), dir_);
  EXPECT_EQ(resources.TextPath("ItemData"), dir_ / "Resources" / "ItemData.json");
  EXPECT_EQ(resources.TextPath("strings.txt"), dir_ / "Resources" / "strings.txt");

  ASSERT_TRUE(eng::WriteFileAtomic(dir_ / "Resources" / "Control.json", "[{}]", nullptr));
  ASSERT_TRUE(eng::WriteFileAtomic(dir_ / "Resources" / "strings.txt", "plain", nullptr));
  EXPECT_EQ(resources.LoadText("Control"), "[{}]");
  EXPECT_EQ(resources.LoadText("strings.txt"), "plain");
}

TEST_F(ResourcesTest, AMissingResourceIsAnErrorNamingIt) {
  eng::LogCapture log;
  EXPECT_FALSE(resources.LoadText("levelinfo"));
  EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Text resource not found: levelinfo"));
}

// Each world reads its own folder: a second world, alive at the same time, starts on the
// default and changes nothing of the first.
TEST_F(ResourcesTest, EachWorldHasItsOwnDataFolder) {
  eng::World other;
  EXPECT_EQ(eng::Resources::Of(other).DataDir(), fs::path("data"));
  eng::Resources::Of(other).SetDataDir(dir_ / "other");
  EXPECT_EQ(resources.DataDir(), dir_);
  EXPECT_EQ(eng::Resources::Of(other).TextPath("Control"), dir_ / "other" / "Resources" / "Control.json");
}

}  // namespace
