#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "platform/PlatformSettings.h"
#include "platform/native/DesktopTWNativeClass.h"
#include "platform/native/TWNative.h"
#include "tests/common/ScriptedNativeClass.h"

namespace {

using wftest::ScriptedNativeClass;

struct TWNativeFixture : ::testing::Test {
  std::shared_ptr<ScriptedNativeClass> native = std::make_shared<ScriptedNativeClass>();
  void SetUp() override { TWNative::UseClass(native); }
  void TearDown() override { TWNative::UseClass(nullptr); }
};

// Case does not matter, but the code must be exactly two letters. A missing or empty code counts
// as needing consent at 16, the stricter age, while an unlisted code such as UK gives no consent
// and age 0.
TEST_F(TWNativeFixture, ConsentCountriesAndTheirMinimumAges) {
  const struct {
    std::optional<std::string> code;
    bool consent;
    std::int32_t age;
  } cases[] = {
      {std::nullopt, true, 16}, {"", true, 16},  {"us", true, 13},  {"US", true, 13}, {"Ca", true, 13},
      {"au", true, 13},         {"no", true, 16}, {"GB", true, 16}, {"li", true, 16}, {"CH", false, 0},
      {"UK", false, 0},         {"KR", false, 0}, {"U", false, 0},  {"USA", false, 0}, {" us", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code.value_or("<null>"));
    native->simCode = c.code;
    // Starts at -1, which no case expects, so a result of 0 proves that the call wrote it.
    std::int32_t age = -1;
    EXPECT_EQ(TWNative::Is_COPPA_GDPR_Country(age), c.consent);
    EXPECT_EQ(age, c.age);
  }
  EXPECT_EQ(native->calls.front().first, "GetSimIsoCountryCode");
  EXPECT_TRUE(native->calls.front().second.empty());
}

// Tries all 676 two-letter codes, so an extra entry is noticed as well as a lost one. The 31 codes
// below have age 16; with US, CA and AU at 13 that makes 34.
TEST(TWNativeConsentList, HoldsThirtyFourCountries) {
  int consent = 0;
  for (char a = 'A'; a <= 'Z'; ++a) {
    for (char b = 'A'; b <= 'Z'; ++b) {
      std::int32_t age = 0;
      consent += TWNative::IsConsentCountry(std::string{a, b}, age);
    }
  }
  EXPECT_EQ(consent, 34);
  for (const char* code : {"BE", "BG", "CZ", "DK", "DE", "EE", "IE", "GR", "ES", "FR", "HR", "IT", "CY", "LV", "LT", "LU",
                           "HU", "MT", "NL", "AT", "PL", "PT", "RO", "SI", "SK", "FI", "SE", "GB", "IS", "LI", "NO"}) {
    std::int32_t age = 0;
    EXPECT_TRUE(TWNative::IsConsentCountry(std::string(code), age)) << code;
    EXPECT_EQ(age, 16) << code;
  }
}

TEST_F(TWNativeFixture, ShowAlertPassesTitleThenMessage) {
  TWNative::ShowAlert("Title", "Body");
  ASSERT_EQ(native->calls.size(), 1u);
  EXPECT_EQ(native->calls[0].first, "AlertView");
  EXPECT_EQ(native->calls[0].second, (std::vector<std::string>{"Title", "Body"}));
}

/// The desktop stand-in, reading the simulated SIM from the environment.
struct DesktopNativeFixture : ::testing::Test {
  // Unsets the variable first, since the shell that runs the tests may have it set.
  void SetUp() override {
    TWNative::UseClass(nullptr);
    ::unsetenv(PlatformSettings::kSimCountryVariable);
  }
  void TearDown() override { ::unsetenv(PlatformSettings::kSimCountryVariable); }
};

// The variable changes between calls with no reset in between, so a cached value would fail here.
// Unset and empty stay apart: the first gives no value, the second an empty string.
TEST_F(DesktopNativeFixture, SimCountryComesFromTheSettingReadOnEveryCall) {
  EXPECT_EQ(TWNative::GetSimIsoCountryCode(), std::nullopt);  // no setting: a device without a SIM
  ::setenv(PlatformSettings::kSimCountryVariable, "no", 1);
  EXPECT_EQ(TWNative::GetSimIsoCountryCode(), "no");
  std::int32_t age = 0;
  EXPECT_TRUE(TWNative::Is_COPPA_GDPR_Country(age));
  EXPECT_EQ(age, 16);
  ::setenv(PlatformSettings::kSimCountryVariable, "", 1);
  EXPECT_EQ(TWNative::GetSimIsoCountryCode(), "");
}

// Two of the values need more than a length check: u with a newline has two characters, and the
// last is a single non-ASCII letter of two bytes.
TEST_F(DesktopNativeFixture, ASettingThatIsNoCountryCodeReadsAsNoSimWithAWarning) {
  for (const char* value : {"usa", "1x", "u\n", "\xC3\x9C"}) {
    SCOPED_TRACE(value);
    ::setenv(PlatformSettings::kSimCountryVariable, value, 1);
    eng::LogCapture capture;
    EXPECT_EQ(TWNative::GetSimIsoCountryCode(), std::nullopt);
    EXPECT_TRUE(capture.Contains(eng::LogLevel::Warning, "WALLFALL_SIM_COUNTRY is not a two-letter country code"));
    // The warning names the variable but must not repeat the rejected value.
    EXPECT_FALSE(capture.Contains(value));
  }
}

// The line break in the message turns into a space, which keeps the alert on one log line. The two
// errors counted at the end are the unknown method and AlertView called with one argument instead
// of two.
TEST_F(DesktopNativeFixture, AlertBecomesOneLogLineAndUnknownMethodsAreErrors) {
  eng::LogCapture capture;
  TWNative::ShowAlert("COPPA", "line one\nline two");
  EXPECT_TRUE(capture.Contains(eng::LogLevel::Info, "native alert [COPPA] line one line two"));
  DesktopTWNativeClass native;
  EXPECT_EQ(native.CallStaticString("GetSomethingElse", {}), std::nullopt);
  native.CallStaticVoid("AlertView", {"only a title"});
  EXPECT_EQ(capture.Count(eng::LogLevel::Error), 2);
}

}  // namespace
