/*
 * Checks the per-world Device: its screen, safe area, touch, language and network state, with
 * simulated values in place of real hardware. Screen changes are also read back through the
 * world's Input, which has to agree with the device. The language tests change real environment
 * variables, so they go through a guard that restores them when the test ends.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "engine/device/Device.h"
#include "engine/scene/World.h"

namespace {

using eng::Device;

/// Sets environment variables for one test and puts the old values back.
class EnvGuard {
 public:
  // A null value unsets the variable. The old value is saved on the first call for a name only, so
  // setting LANG twice still restores what it held before the test.
  void Set(const char* name, const char* value) {
    if (!saved_.contains(name)) {
      const char* old = std::getenv(name);
      // Copied into a string because a later setenv or unsetenv may invalidate the pointer from
      // getenv.
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~EnvGuard() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }

 private:
  // An empty optional marks a variable that was not set, which differs from one set to an empty
  // text.
  std::map<std::string, std::optional<std::string>> saved_;
};

TEST(DeviceTest, HeadlessIsTheReferencePhoneWithAFullSafeArea) {
  eng::World world;
  Device& device = Device::Of(world);
  // The same world gives the same object, so a change made through one reference is seen through
  // the other.
  EXPECT_EQ(&Device::Of(world), &device);
  EXPECT_EQ(device.ScreenWidth(), 750);
  EXPECT_EQ(device.ScreenHeight(), 1334);
  EXPECT_EQ(device.SafeArea(), (eng::ViewRect{0, 0, 750, 1334}));
  EXPECT_FALSE(device.TouchSupported());
  EXPECT_EQ(world.GetInput().ScreenWidth(), 750);
}

TEST(DeviceTest, SimulatedPhoneSetsScreenSafeAreaAndInput) {
  eng::World world;
  Device& device = Device::Of(world);
  device.SetSimulatedScreen(1080, 2400);
  device.SetSafeArea(0, 100, 1080, 2200);
  device.SetTouchSupported(true);
  EXPECT_EQ(device.ScreenWidth(), 1080);
  EXPECT_EQ(device.ScreenHeight(), 2400);
  EXPECT_EQ(device.SafeArea(), (eng::ViewRect{0, 100, 1080, 2200}));
  EXPECT_TRUE(device.TouchSupported());
  EXPECT_EQ(world.GetInput().ScreenWidth(), 1080);
  EXPECT_EQ(world.GetInput().ScreenHeight(), 2400);
  device.SetSimulatedScreen(0, -5);  // ignored
  EXPECT_EQ(device.ScreenWidth(), 1080);
  // Without an explicit safe area the whole screen counts, at its current simulated size.
  device.ClearSafeArea();
  EXPECT_EQ(device.SafeArea(), (eng::ViewRect{0, 0, 1080, 2400}));
}

TEST(DeviceTest, LocaleTextsGiveTwoLetterLanguageCodes) {
  struct Case {
    const char* locale;
    const char* code;
  };
  // The C and POSIX locales count as English, while an empty text or "1_2" gives no code.
  const Case cases[] = {
      {"ko_KR.UTF-8", "ko"}, {"ja_JP", "ja"}, {"en_US.UTF-8", "en"}, {"de", "de"},      {"C", "en"},
      {"POSIX", "en"},       {"C.UTF-8", "en"}, {"zh-Hant", "zh"},   {"", ""},          {"1_2", ""},
      {"sr@latin", "sr"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    EXPECT_EQ(Device::ParseLanguageCode(c.locale), c.code);
  }
  EXPECT_EQ(Device::LanguageFromCode("ko"), eng::SystemLanguage::Korean);
  EXPECT_EQ(Device::LanguageFromCode("ja"), eng::SystemLanguage::Japanese);
  EXPECT_EQ(Device::LanguageFromCode("de"), eng::SystemLanguage::Other);
}

TEST(DeviceTest, LanguageComesFromTheEnvironmentInGettextOrder) {
  EnvGuard env;
  // All four variables are cleared so the machine's own locale cannot decide the result. They are
  // then set from weakest to strongest, each overriding the one before: LANG, LC_ALL, LANGUAGE.
  env.Set("LANGUAGE", nullptr);
  env.Set("LC_ALL", nullptr);
  env.Set("LC_MESSAGES", nullptr);
  env.Set("LANG", nullptr);
  EXPECT_EQ(Device::EnvironmentLanguageCode(), "en");
  env.Set("LANG", "ko_KR.UTF-8");
  EXPECT_EQ(Device::EnvironmentLanguageCode(), "ko");
  env.Set("LC_ALL", "ja_JP.UTF-8");
  EXPECT_EQ(Device::EnvironmentLanguageCode(), "ja");
  // The leading colon makes an empty first entry, which is skipped; "fr_FR" then gives "fr".
  env.Set("LANGUAGE", ":fr_FR:en");  // the first usable entry of the list
  EXPECT_EQ(Device::EnvironmentLanguageCode(), "fr");

  eng::World world;
  Device& device = Device::Of(world);
  EXPECT_EQ(device.Language(), eng::SystemLanguage::Other);
  device.SetLanguageCode("ko");
  EXPECT_EQ(device.Language(), eng::SystemLanguage::Korean);
  // An empty code drops the override "ko", and the environment's "fr" applies again.
  device.SetLanguageCode("");
  EXPECT_EQ(device.LanguageCode(), "fr");
}

TEST(DeviceTest, ReachabilityCanBeSimulated) {
  eng::World world;
  Device& device = Device::Of(world);
  // The interface check reports some state without sending anything.
  const eng::NetworkReachability real = device.Reachability();
  // The real state depends on the machine, so the test rules out just the carrier network and
  // keeps the value for comparison.
  EXPECT_NE(real, eng::NetworkReachability::ReachableViaCarrierDataNetwork);
  device.SetSimulatedReachability(eng::NetworkReachability::NotReachable);
  EXPECT_EQ(device.Reachability(), eng::NetworkReachability::NotReachable);
  // An empty optional ends the simulation and brings the real state back.
  device.SetSimulatedReachability(std::nullopt);
  EXPECT_EQ(device.Reachability(), real);
  EXPECT_GT(device.Dpi(), 0);
}

}  // namespace
