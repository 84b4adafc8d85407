#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/scene/World.h"
#include "platform/PlatformSettings.h"
#include "platform/reporting/AdjustHelper.h"
#include "platform/reporting/ReportingService.h"
#include "platform/reporting/DesktopAnalyticsSdk.h"
#include "platform/reporting/DesktopAttributionSdk.h"

namespace {

/// Records what the wrapper hands to the SDK.
class RecordingSdk : public AttributionSdk {
 public:
  std::vector<AttributionConfig> starts;
  std::vector<std::string> events;
  void Start(const AttributionConfig& config) override { starts.push_back(config); }
  void TrackEvent(const AttributionEvent& event) override { events.push_back(event.eventToken); }
};

std::vector<std::string> Texts(const eng::LogCapture& capture) {
  std::vector<std::string> texts;
  for (const eng::LogLine& line : capture.Lines()) texts.push_back(line.text);
  return texts;
}

struct AdjustHelperFixture : ::testing::Test {
  eng::World world;
  eng::Device& device = eng::Device::Of(world);
  std::shared_ptr<RecordingSdk> sdk = std::make_shared<RecordingSdk>();
  AdjustHelper* helper = nullptr;

  void SetUp() override {
    device.SetSimulatedReachability(eng::NetworkReachability::ReachableViaLocalAreaNetwork);
    helper = AdjustHelper::Instance();
    ASSERT_NE(helper, nullptr);
    helper->UseSdk(sdk);
    ASSERT_TRUE(helper->DataManager().LoadText(R"({"AdjustData": [{"SpotKey": "stage", "Token": {"1": "tok001"}}]})",
                                               "tokens"));
  }
};

TEST_F(AdjustHelperFixture, WithoutNetworkNothingStartsAndALaterCallStarts) {
  device.SetSimulatedReachability(eng::NetworkReachability::NotReachable);
  helper->Initalize("abcdef123456", AdjustHelper::Phase::Production);
  EXPECT_FALSE(helper->Initalized());
  EXPECT_TRUE(sdk->starts.empty());
  device.SetSimulatedReachability(eng::NetworkReachability::ReachableViaCarrierDataNetwork);
  helper->Initalize("abcdef123456", AdjustHelper::Phase::Production);
  EXPECT_TRUE(helper->Initalized());
  EXPECT_EQ(sdk->starts.size(), 1u);
}

TEST_F(AdjustHelperFixture, ProductionSuppressesTheLogAndRegistersNoHandlers) {
  helper->Initalize("abcdef123456", AdjustHelper::Phase::Production);
  ASSERT_EQ(sdk->starts.size(), 1u);
  const AttributionConfig& config = sdk->starts[0];
  EXPECT_EQ(config.appToken, "abcdef123456");
  EXPECT_EQ(config.environment, AttributionEnvironment::Production);
  EXPECT_TRUE(config.allowSuppressLogLevel);
  EXPECT_EQ(config.logLevel, AttributionLogLevel::Suppress);
  EXPECT_FALSE(config.logDelegate || config.eventSuccessDelegate || config.eventFailureDelegate ||
               config.sessionSuccessDelegate || config.sessionFailureDelegate);
}

TEST_F(AdjustHelperFixture, SandboxLogsTheSdkUnchangedAndRoutesHandlersToTheWrapper) {
  helper->Initalize("abcdef123456", AdjustHelper::Phase::Sandbox);
  ASSERT_EQ(sdk->starts.size(), 1u);
  const AttributionConfig& config = sdk->starts[0];
  EXPECT_EQ(config.environment, AttributionEnvironment::Sandbox);
  EXPECT_TRUE(config.allowSuppressLogLevel);
  EXPECT_EQ(config.logLevel, AttributionLogLevel::Verbose);
  EXPECT_EQ(config.receiverName, helper->GetObject().Name());
  ASSERT_TRUE(config.logDelegate && config.eventSuccessDelegate && config.eventFailureDelegate &&
              config.sessionSuccessDelegate && config.sessionFailureDelegate);
  eng::LogCapture capture;
  config.logDelegate("[sdk]: Install tracked");
  config.sessionFailureDelegate(AttributionSessionFailure{.message = "offline", .willRetry = true});
  EXPECT_EQ(Texts(capture), (std::vector<std::string>{"[sdk]: Install tracked", "Attribution session tracking failed:",
                                                      "Message: offline", "WillRetry: True"}));
}

TEST_F(AdjustHelperFixture, UnknownPhaseStartsNothing) {
  helper->Initalize("abcdef123456", static_cast<AdjustHelper::Phase>(2));
  EXPECT_FALSE(helper->Initalized());
  EXPECT_TRUE(sdk->starts.empty());
}

TEST_F(AdjustHelperFixture, EventsAreSentOnlyWhenStartedAndTheTableHasAToken) {
  eng::LogCapture capture;
  helper->TrackEvent("stage", 1);  // before Initalize
  EXPECT_TRUE(sdk->events.empty());
  helper->Initalize("abcdef123456", AdjustHelper::Phase::Production);
  helper->TrackEvent("stage", 2);
  helper->TrackEvent("nowhere", 1);
  EXPECT_TRUE(sdk->events.empty());
  EXPECT_TRUE(capture.Lines().empty());
  helper->TrackEvent("stage", 1);
  EXPECT_EQ(sdk->events, std::vector<std::string>{"tok001"});
}

TEST(AdjustHelperHandlers, EachHandlerLogsItsHeaderAndThePresentFieldsInOrder) {
  eng::World world;
  AdjustHelper* helper = AdjustHelper::Instance();
  ASSERT_NE(helper, nullptr);
  const nlohmann::ordered_json response = {{"status", "ok"}, {"code", 200}};
  const struct {
    const char* name;
    std::function<void()> call;
    eng::LogLevel level;
    std::vector<std::string> lines;
  } cases[] = {
      {"event success",
       [&] { helper->EventSuccessCallback({"sent", "2026-01-02", "ad-1", "tok001", "cb-9", response}); },
       eng::LogLevel::Info,
       {"Attribution event tracked:", "Message: sent", "Timestamp: 2026-01-02", "Adid: ad-1", "EventToken: tok001",
        "CallbackId: cb-9", R"(JsonResponse: {"status":"ok","code":200})"}},
      {"event failure with gaps",
       [&] { helper->EventFailureCallback({.timestamp = "t", .eventToken = "tok001", .willRetry = false}); },
       eng::LogLevel::Warning,
       {"Attribution event tracking failed:", "Timestamp: t", "EventToken: tok001", "WillRetry: False"}},
      {"session success",
       [&] { helper->SessionSuccessCallback({"ok", "t", "ad-1", response}); },
       eng::LogLevel::Info,
       {"Attribution session tracked:", "Message: ok", "Timestamp: t", "Adid: ad-1",
        R"(JsonResponse: {"status":"ok","code":200})"}},
      {"session failure, nothing present",
       [&] { helper->SessionFailureCallback({}); },
       eng::LogLevel::Warning,
       {"Attribution session tracking failed:", "WillRetry: False"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    eng::LogCapture capture;
    c.call();
    EXPECT_EQ(Texts(capture), c.lines);
    EXPECT_EQ(capture.Count(c.level), static_cast<int>(c.lines.size()));
  }
}

/// The desktop stand-in SDK behind a real wrapper.
struct DesktopSdkFixture : ::testing::Test {
  eng::World world;
  AdjustHelper* helper = nullptr;
  void SetUp() override {
    eng::Device::Of(world).SetSimulatedReachability(eng::NetworkReachability::ReachableViaLocalAreaNetwork);
    helper = AdjustHelper::Instance();
    ASSERT_NE(helper, nullptr);
  }
  const DesktopAttributionSdk& Sdk() const { return dynamic_cast<const DesktopAttributionSdk&>(helper->Sdk()); }
};

TEST_F(DesktopSdkFixture, StartsWithAWellFormedTokenAndNeverLogsItInFull) {
  eng::LogCapture capture;
  helper->Initalize("k3y9secret12", AdjustHelper::Phase::Production);
  EXPECT_TRUE(Sdk().Running());
  EXPECT_TRUE(capture.Contains(eng::LogLevel::Info, "started for app k3********** in the production environment"));
  ASSERT_TRUE(helper->DataManager().LoadText(R"({"AdjustData": [{"SpotKey": "s", "Token": {"1": "ev0001"}}]})", "t"));
  helper->TrackEvent("s", 1);
  EXPECT_TRUE(capture.Contains(eng::LogLevel::Info, "tracks event ev0001"));
  EXPECT_FALSE(capture.Contains("k3y9secret12"));
  EXPECT_FALSE(capture.Contains("secret"));
}

TEST_F(DesktopSdkFixture, SandboxMessagesGoThroughTheWrappersLogSink) {
  eng::LogCapture capture;
  helper->Initalize("k3y9secret12", AdjustHelper::Phase::Sandbox);
  EXPECT_TRUE(capture.Contains(eng::LogLevel::Info, "in the sandbox environment, log level 1"));
}

TEST_F(DesktopSdkFixture, MissingOrMalformedTokenStartsNothingAndSaysWhy) {
  const struct {
    const char* token;
    eng::LogLevel level;
    const char* fragment;
  } cases[] = {
      {"", eng::LogLevel::Warning, "no app token set (WALLFALL_ATTRIBUTION_APP_TOKEN)"},
      {"ABCDEF123456", eng::LogLevel::Error, "app token AB********** is not 12 lower-case letters and digits"},
      {"abc", eng::LogLevel::Error, "app token ab* is not"},
      {"\nbcdef123456", eng::LogLevel::Error, "app token ?b********** is not"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.token);
    ReportingService reporting;  // unchecked: records nothing
    DesktopAttributionSdk sdk(reporting);
    eng::LogCapture capture;
    sdk.Start(AttributionConfig{.appToken = c.token});
    EXPECT_FALSE(sdk.Running());
    EXPECT_TRUE(capture.Contains(c.level, c.fragment));
    sdk.TrackEvent({"ev0001"});
    EXPECT_TRUE(capture.Contains(eng::LogLevel::Warning, "event ev0001 dropped: not started"));
  }
}

TEST(DesktopAnalyticsSdkTest, EachInitializeIsCountedAndLogged) {
  ReportingService reporting;  // unchecked: records nothing
  DesktopAnalyticsSdk sdk(reporting);
  eng::LogCapture capture;
  sdk.Initialize();
  sdk.Initialize();
  EXPECT_EQ(sdk.InitializeCount(), 2);
  EXPECT_TRUE(capture.Contains(eng::LogLevel::Info, "analytics (desktop stand-in): initialized"));
}

TEST(PlatformSettingsTest, AppTokenComesFromTheEnvironment) {
  ::setenv(PlatformSettings::kAttributionAppTokenVariable, "abcdef123456", 1);
  EXPECT_EQ(PlatformSettings::AttributionAppToken(), "abcdef123456");
  ::unsetenv(PlatformSettings::kAttributionAppTokenVariable);
  EXPECT_EQ(PlatformSettings::AttributionAppToken(), "");
}

}  // namespace
