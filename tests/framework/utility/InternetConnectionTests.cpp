#include <gtest/gtest.h>

#include <string>

#include "engine/device/Device.h"
#include "engine/scene/World.h"
#include "framework/utility/InternetConnection.h"

namespace {

using eng::NetworkReachability;
using Tallwick::Utility::InternetConnection;

// A world on a simulated phone whose network the test switches, with the watch's calls
// written down as "+" (connected) and "-" (disconnected) with the time they came.
struct InternetConnectionFixture : ::testing::Test {
  eng::World world;
  std::string calls;

  void SetUp() override { SetNetwork(true); }
  void SetNetwork(bool up) {
    eng::Device::Of(world).SetSimulatedReachability(up ? NetworkReachability::ReachableViaLocalAreaNetwork
                                                        : NetworkReachability::NotReachable);
  }
  void Listen(InternetConnection& watch, bool onConnect, bool onDisconnect) {
    if (onConnect) watch.connected = [this] { Note('+'); };
    if (onDisconnect) watch.disconntected = [this] { Note('-'); };
  }
  void Note(char what) {
    calls += what;
    calls += std::to_string(static_cast<int>(world.Time() + 0.001));  // whole seconds
    calls += ' ';
  }
  // Runs frames of 1/10 s for `seconds`.
  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 10 + 0.5f); ++i) world.Step(0.1f);
  }
};

TEST_F(InternetConnectionFixture, ReachableAtStartIsReportedOnceOnTheFirstFrame) {
  InternetConnection* watch = InternetConnection::Instance();
  Listen(*watch, true, true);
  Run(5);
  EXPECT_EQ(calls, "+0 ");
  EXPECT_TRUE(watch->isConnected);
}

TEST_F(InternetConnectionFixture, ADropAndTheReturnAreEachReportedWithinASecond) {
  InternetConnection* watch = InternetConnection::Instance();
  Listen(*watch, true, true);
  Run(2.05f);
  SetNetwork(false);
  Run(3);  // down from 2.05 s to 5.05 s
  SetNetwork(true);
  Run(3);
  EXPECT_EQ(calls, "+0 -3 +6 ");
}

TEST_F(InternetConnectionFixture, AChangeWithoutItsCallbackWaitsForTheFirstCheckAfterItIsSet) {
  SetNetwork(false);
  InternetConnection* watch = InternetConnection::Instance();
  Run(1.05f);
  EXPECT_FALSE(watch->isConnected);
  SetNetwork(true);
  Run(2);
  EXPECT_FALSE(watch->isConnected);  // nobody to tell: not recorded
  Listen(*watch, true, false);
  Run(1);
  EXPECT_EQ(calls, "+4 ");
  EXPECT_TRUE(watch->isConnected);
}

}  // namespace
