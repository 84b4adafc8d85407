// The network client against the packet server of tools/, on the loopback interface: thousands of
// packets both ways through streams cut at random, and a flood that the client must take in
// without its memory growing.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "net/NetworkManager.h"
#include "tests/common/Polling.h"
#include "tools/packetserver/PacketServer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Command = Packet::Command;
using Compression = Packet::Compression;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kUnderAddressSanitizer = true;  // its quarantine keeps freed memory resident
#else
constexpr bool kUnderAddressSanitizer = false;
#endif

// Resident memory of this process in bytes.
std::uint64_t ResidentBytes() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<std::uint64_t>(resident) * 4096;
}

struct Received {
  Command command;
  Bytes data;
};

// A world whose test thread is the main thread, the packet server on a free loopback port, and
// the manager connected to it.
struct PacketSoakFixture : ::testing::Test {
  static constexpr auto kTimeout = std::chrono::seconds(20);

  eng::World world;
  eng::LogCapture log;
  tools::PacketServer server{[] {
    tools::PacketServer::Options o;
    o.port = 0;
    o.bRandomChunks = true;
    o.seed = 7;
    o.bLog = false;
    return o;
  }()};
  NetworkManager* manager = nullptr;
  std::vector<Received> received;
  // What the handler does with each packet: by default it keeps it in `received`.
  std::function<void(Command, const Bytes&)> onPacket = [this](Command command, const Bytes& data) {
    received.push_back({command, data});
  };

  void SetUp() override {
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    manager = NetworkManager::Instance();
    manager->port = server.Port();
    manager->AddHandler(
        NetworkManager::PacketHandler::From([this](Command command, const Bytes& data) { onPacket(command, data); }));
  }
  void Connect() {
    ASSERT_TRUE(manager->Connect());
    ASSERT_TRUE(StepUntil([&] { return manager->IsConnected(); }));
  }
  template <class Pred>
  bool StepUntil(Pred done) {
    return wftest::StepUntil(world, done, kTimeout, std::chrono::microseconds(200));
  }
  bool SendText(const std::string& text) {
    return manager->SendPacket(Command::Req_Login, Compression::NonCompression, Bytes(text.begin(), text.end()));
  }
};

TEST_F(PacketSoakFixture, ThousandsOfPacketsCutAtRandomComeBackWholeAndInOrder) {
  Connect();
  std::mt19937 rng(11);
  constexpr int kPackets = 3000;
  std::vector<Received> sent;
  sent.reserve(kPackets);
  for (int i = 0; i < kPackets; ++i) {
    // Mostly small payloads, some up to the largest a packet carries; text-like ones compress.
    const std::size_t size = rng() % 8 == 0 ? rng() % (Packet::MaxPayloadSize + 1) : rng() % 200;
    Bytes data(size);
    const bool compressible = rng() % 2 == 0;
    for (auto& b : data) b = static_cast<std::uint8_t>(compressible ? 'a' + rng() % 4 : rng());
    if (!data.empty()) data[0] = '#';  // never a text the server answers
    const auto command = static_cast<Command>(rng() % 6);  // every command but Shutdown
    const auto compression = rng() % 2 == 0 ? Compression::Compression : Compression::NonCompression;
    if (Packet::MakePacket(command, compression, data).empty()) continue;  // random bytes that deflate past the limit
    // A full send queue refuses; the main thread goes on with its frames and tries again.
    ASSERT_TRUE(StepUntil([&] { return manager->SendPacket(command, compression, data); }));
    sent.push_back({command, std::move(data)});
    if (i % 16 == 0) world.Step();
  }
  ASSERT_TRUE(StepUntil([&] { return received.size() >= sent.size(); }));
  for (int i = 0; i < 10; ++i) world.Step();

  ASSERT_EQ(received.size(), sent.size());
  for (std::size_t i = 0; i < sent.size(); ++i) {
    ASSERT_EQ(received[i].command, sent[i].command) << "packet " << i;
    ASSERT_EQ(received[i].data, sent[i].data) << "packet " << i;
  }
  EXPECT_EQ(server.GetStats().iPacketsEchoed, sent.size());
  // The only errors allowed are the refusals of a full send queue, which the loop retried.
  for (const eng::LogLine& line : log.Lines()) {
    if (line.level == eng::LogLevel::Error) {
      EXPECT_NE(line.text.find("refused: the send queue is full"), std::string::npos) << line.text;
    }
  }
  EXPECT_TRUE(manager->IsConnected());
}

TEST_F(PacketSoakFixture, PacketsOneAtATimeAreReadIntoTheMemoryOfTheLastPayload) {
  Connect();
  std::mt19937 rng(5);
  constexpr int kPackets = 40;
  std::vector<Bytes> sent;
  for (int i = 0; i < kPackets; ++i) {
    // Sizes up and down, compressed and not: a reused buffer must be cut to each payload.
    Bytes data(1 + rng() % 3000);
    for (auto& b : data) b = static_cast<std::uint8_t>('a' + rng() % 3);
    data[0] = '#';
    const auto compression = i % 2 == 0 ? Compression::Compression : Compression::NonCompression;
    ASSERT_TRUE(manager->SendPacket(Command::Req_Login, compression, data));
    sent.push_back(std::move(data));
    ASSERT_TRUE(StepUntil([&] { return received.size() == sent.size(); })) << "packet " << i;
    world.Step();  // the handler's routine ends and its buffer goes back
  }
  for (std::size_t i = 0; i < sent.size(); ++i) ASSERT_EQ(received[i].data, sent[i]) << "packet " << i;
  // New memory only when a payload is larger than any before it.
  const NetworkManager::Counters counters = manager->GetCounters();
  EXPECT_EQ(counters.iPacketsReceived, static_cast<std::uint64_t>(kPackets));
  EXPECT_LE(counters.iPayloadAllocations, 8u);
}

TEST_F(PacketSoakFixture, AFloodWaitsInTheSocketWhileTheMainThreadIsBehind) {
  manager->iMaxReceiveQueuePackets = 64;
  Connect();
  // Each packet is checked as it comes and not kept, so that memory shows the client alone:
  // the echo first, then the burst, each packet once and in order.
  std::size_t count = 0;
  std::string wrong;
  onPacket = [&](Command, const Bytes& data) {
    const std::string text(data.begin(), data.end());
    const std::string expected = count == 0 ? "burst 1000000 4000" : "burst " + std::to_string(count) + " of 1000000";
    if (wrong.empty() && (text.substr(0, text.find('.')) != expected || (count > 0 && text.size() != 4000))) {
      wrong = "packet " + std::to_string(count) + ": " + text.substr(0, 40);
    }
    ++count;
  };
  const std::uint64_t before = ResidentBytes();
  constexpr int kBurst = 1000000;  // far more than the test takes in
  ASSERT_TRUE(SendText("burst " + std::to_string(kBurst) + " 4000"));

  // A slow main thread: every frame late.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
  std::uint64_t peakResident = before;
  while (std::chrono::steady_clock::now() < until) {
    world.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    peakResident = std::max(peakResident, ResidentBytes());
  }
  const NetworkManager::Counters counters = manager->GetCounters();
  EXPECT_GT(counters.iReadPauses, 0u);
  EXPECT_LE(counters.iReceiveQueuePeak, 64u);
  if (!kUnderAddressSanitizer) {
    EXPECT_LT(peakResident - before, std::uint64_t{32} << 20);
  }
  EXPECT_GT(count, 100u);
  EXPECT_EQ(wrong, "");
  manager->Disconnect();
  EXPECT_TRUE(StepUntil([&] { return !manager->IsConnected(); }));
}

TEST_F(PacketSoakFixture, TheServersShutdownEndsTheConnection) {
  Connect();
  ASSERT_TRUE(SendText("shutdown"));
  ASSERT_TRUE(StepUntil([&] { return log.Contains("disconnected from server"); }));
  ASSERT_EQ(received.size(), 1u);  // the echo; the Shutdown reaches no handler
  EXPECT_EQ(std::string(received[0].data.begin(), received[0].data.end()), "shutdown");
  EXPECT_EQ(manager->State(), NetworkManager::ConnectionState::Idle);
}

}  // namespace
