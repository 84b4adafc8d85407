/*
 * Runs the COPPA check of the native plugin demo against a scripted native class. The fixture
 * installs that class before a test and takes it away afterwards, so one test's script does not
 * reach the next. The test feeds in one SIM country code after another and reads the alert text
 * back from the recorded native calls.
 */
#include "app/demo/NativePluginDemo.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/World.h"
#include "platform/native/TWNative.h"
#include "tests/common/ScriptedNativeClass.h"

namespace {

using wftest::ScriptedNativeClass;

struct NativePluginDemoFixture : ::testing::Test {
  std::shared_ptr<ScriptedNativeClass> native = std::make_shared<ScriptedNativeClass>();
  void SetUp() override { TWNative::UseClass(native); }
  void TearDown() override { TWNative::UseClass(nullptr); }
};

TEST_F(NativePluginDemoFixture, ShowsTheCheckUnderCoppa) {
  eng::World world;
  auto* demo = world.CreateObject("Demo")->AddComponent<NativePluginDemo>();
  const struct {
    std::optional<std::string> code;
    const char* message;
  } cases[] = {
      {"no", "Sim Iso Country Code is NO. Is COPPA/GDPR Country. = 16"},
      {"us", "Sim Iso Country Code is US. Is COPPA/GDPR Country. = 13"},
      {std::nullopt, "Sim Iso Country Code is Null. Is COPPA/GDPR Country. = 16"},
      {"", "Sim Iso Country Code is Null. Is COPPA/GDPR Country. = 16"},
      {"ch", "Sim Iso Country Code is CH. Is Not COPPA GDPR Country."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    native->simCode = c.code;
    // The recorded calls outlive a case, so without clearing them an alert left by the previous
    // country could satisfy the checks below.
    native->calls.clear();
    demo->GetNeedCOPPA();
    ASSERT_FALSE(native->calls.empty());
    EXPECT_EQ(native->calls.back().first, "AlertView");
    EXPECT_EQ(native->calls.back().second, (std::vector<std::string>{"COPPA", c.message}));
  }
}

}  // namespace
