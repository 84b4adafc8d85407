/*
 * Runs NetworkManager over a real loopback connection and checks both directions: what the peer
 * writes must reach the handlers as whole packets, and what SendPacket accepts must reach the
 * peer. Handlers run on the test thread while it steps the world, so a test writes, steps until
 * the recorded packets, the log or the counters show the expected state, and then asserts. The
 * manager gets its port, and a test's own limits, before it connects. Expected byte counts rest on
 * a 7-byte header: command, compression flag and a decimal length padded with spaces to five
 * characters.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "net/NetworkManager.h"
#include "net/ReceiveBuffer.h"
#include "tests/common/Polling.h"
#include "tests/net/LoopbackPeer.h"
#include "tests/net/ZlibReference.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Command = Packet::Command;
using Compression = Packet::Compression;
using eng::LogLevel;

Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// What one handler saw of one packet.
struct Seen {
  std::string handler;
  Command command;
  Bytes data;
  bool bMainThread;
};

// A world, a log capture, a loopback server and the manager connected to it. The test thread
// is the main thread: it steps the world while it waits.
struct NetworkManagerFixture : ::testing::Test {
  static constexpr auto kTimeout = std::chrono::seconds(5);

  eng::World world;
  eng::LogCapture log;
  wftest::LoopbackPeer peer;
  NetworkManager* manager = nullptr;
  std::vector<Seen> seen;
  const std::thread::id mainThread = std::this_thread::get_id();

  void SetUp() override {
    manager = NetworkManager::Instance();
    ASSERT_NE(manager, nullptr);
    manager->port = peer.Port();
  }

  // Accept runs no world frames, so the client's attempt has to get under way from Connect alone;
  // the frames that follow let the manager reach its connected state. Returns void because the
  // ASSERT macros leave by a plain return.
  void ConnectToPeer() {
    ASSERT_TRUE(manager->Connect());
    ASSERT_TRUE(peer.Accept());
    ASSERT_TRUE(StepUntil([&] { return manager->IsConnected(); }));
  }
  // The name is captured by value, so several recorders can share `seen` and still be told apart.
  // Keep the returned handler if it must be removed later, as RemoveHandler takes the handler
  // itself.
  NetworkManager::PacketHandler Recorder(std::string name) {
    return NetworkManager::PacketHandler::From([this, name](Command command, const Bytes& data) {
      seen.push_back({name, command, data, std::this_thread::get_id() == mainThread});
    });
  }
  // Runs frames until `done` holds; false when it did not within the time-out.
  template <class Pred>
  bool StepUntil(Pred done) {
    return wftest::StepUntil(world, done, kTimeout, std::chrono::milliseconds(1));
  }
  // Takes no level, and a line logged before the call satisfies it at once, so a test that waits
  // for the same text twice must clear the log in between.
  bool LogSays(std::string_view text) {
    return StepUntil([&] { return log.Contains(text); });
  }
  std::string Remote() const { return "127.0.0.1:" + std::to_string(peer.Port()); }
};

TEST_F(NetworkManagerFixture, ConnectLogsTheServerAndStartsReading) {
  ConnectToPeer();
  EXPECT_TRUE(log.Contains(LogLevel::Info, "connected to " + Remote() + "."));
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(NetworkManagerFixture, ReceivedPacketsReachEveryHandlerOnTheMainThreadInOrder) {
  manager->AddHandler(Recorder("a"));
  manager->AddHandler(Recorder("b"));
  ConnectToPeer();
  peer.Write(Packet::MakePacket(Command::Ping, Compression::NonCompression, Bytes{1, 2, 3}));
  // Waiting for both handlers before the second write keeps the two packets in separate reads, so
  // the log can name exactly 10 bytes: 7 of header and 3 of payload.
  ASSERT_TRUE(StepUntil([&] { return seen.size() == 2; }));
  peer.Write(Packet::MakePacket(Command::Res_Login, Compression::Compression, Bytes(2000, 'q')));
  ASSERT_TRUE(StepUntil([&] { return seen.size() == 4; }));

  // One line per read, at debug level: a busy connection must not flood the information log.
  EXPECT_TRUE(log.Contains(LogLevel::Debug, "received 10 bytes from " + Remote() + "."));
  EXPECT_FALSE(log.Contains(LogLevel::Info, "received"));
  EXPECT_EQ(seen[0].handler, "a");
  EXPECT_EQ(seen[1].handler, "b");
  EXPECT_EQ(seen[0].command, Command::Ping);
  EXPECT_EQ(seen[1].data, (Bytes{1, 2, 3}));
  EXPECT_EQ(seen[2].command, Command::Res_Login);
  EXPECT_EQ(seen[3].data, Bytes(2000, 'q'));  // inflated
  for (const Seen& s : seen) EXPECT_TRUE(s.bMainThread);
}

TEST_F(NetworkManagerFixture, PacketsCoalescedOrSplitByTheStreamAllArriveWhole) {
  manager->AddHandler(Recorder("h"));
  ConnectToPeer();
  // Three packets in one write: a stream socket may deliver them in one read.
  Bytes three;
  for (std::uint8_t i = 1; i <= 3; ++i) three = Concat(three, Packet::MakePacket(Command::Ping, Compression::NonCompression, Bytes{i}));
  peer.Write(three);
  ASSERT_TRUE(StepUntil([&] { return seen.size() == 3; }));
  // One packet in two writes, the second only after the first has been read.
  const Bytes packet = Packet::MakePacket(Command::Res_Logout, Compression::NonCompression, Bytes(50, 'x'));
  peer.Write(Bytes(packet.begin(), packet.begin() + 4));
  // The log line proves that the first 4 bytes, a header cut inside its length field, were read
  // alone; without this wait the stream could join the two writes and nothing would be split.
  ASSERT_TRUE(LogSays("received 4 bytes"));
  peer.Write(Bytes(packet.begin() + 4, packet.end()));
  ASSERT_TRUE(StepUntil([&] { return seen.size() == 4; }));

  for (std::uint8_t i = 0; i < 3; ++i) EXPECT_EQ(seen[i].data, Bytes{static_cast<std::uint8_t>(i + 1)});
  EXPECT_EQ(seen[3].command, Command::Res_Logout);
  EXPECT_EQ(seen[3].data, Bytes(50, 'x'));
}

TEST_F(NetworkManagerFixture, ShutdownReachesNoHandlerAndDisconnects) {
  manager->AddHandler(Recorder("h"));
  ConnectToPeer();
  peer.Write(Concat(Packet::MakePacket(Command::Ping, Compression::NonCompression, Bytes{7}),
                    Packet::MakePacket(Command::Shutdown, Compression::NonCompression, {})));
  ASSERT_TRUE(LogSays("disconnected from server"));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "disconnected from " + Remote() + "."));
  Bytes rest;
  EXPECT_TRUE(peer.ReadUntilClosed(rest));
  ASSERT_EQ(seen.size(), 1u);  // the ping before it, not the shutdown
  EXPECT_EQ(seen[0].command, Command::Ping);
  EXPECT_FALSE(manager->IsConnected());
}

TEST_F(NetworkManagerFixture, ServerClosingEndsTheReadLoopWithoutALogLine) {
  ConnectToPeer();
  log.Clear();
  peer.Close();
  ASSERT_TRUE(StepUntil([&] { return !manager->IsConnected(); }));
  for (int i = 0; i < 5; ++i) world.Step();
  EXPECT_TRUE(log.Lines().empty());
}

// Between packets a close is the end of the stream; inside one, the stream is broken.
TEST_F(NetworkManagerFixture, AServerClosingInsideAPacketClosesTheConnectionWithItsReason) {
  manager->AddHandler(Recorder("h"));
  ConnectToPeer();
  const Bytes next = Packet::MakePacket(Command::Res_Login, Compression::NonCompression, Bytes(6, 'z'));
  // The 9 bytes are the whole 7-byte header and 2 of the 6 payload bytes, so the close falls
  // inside the payload, and the error must name the same 9.
  peer.Write(Concat(Packet::MakePacket(Command::Ping, Compression::NonCompression, Bytes{1}), Bytes(next.begin(), next.begin() + 9)));
  peer.Close();
  ASSERT_TRUE(LogSays("disconnected from server"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "closing the connection to " + Remote() + ": it closed its side 9 bytes into a packet."));
  EXPECT_EQ(manager->State(), NetworkManager::ConnectionState::Idle);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].data, Bytes{1});
}

TEST_F(NetworkManagerFixture, MalformedInputClosesTheConnectionAfterThePacketsBeforeIt) {
  // Zeros deflate to very little, so a small packet can ask for twice the inflated limit. Its
  // length must have at most five digits, or the padding count `5 - bombLength.size()` would wrap
  // round.
  const Bytes bomb = wftest::ReferenceDeflate(Bytes(Packet::MaxInflatedSize * 2, 0), 9);
  const std::string bombLength = std::to_string(bomb.size());
  // Each entry is a raw packet built by hand, because MakePacket would write a correct header.
  // `error` is only a part of the expected log line. The first two fail on the header alone: abc
  // is no number, and 99999 exceeds 8192.
  const struct {
    const char* name;
    Bytes bytes;
    const char* error;
  } cases[] = {
      {"length not a number", {5, 1, 'a', 'b', 'c', ' ', ' '}, "is not a decimal number"},
      {"larger than the receive buffer", {5, 1, '9', '9', '9', '9', '9'}, "larger than the 8192-byte receive buffer"},
      {"not deflate data", {5, 0, '3', ' ', ' ', ' ', ' ', 0xff, 0xff, 0xff}, "not valid deflate data"},
      {"inflates past the limit",
       Concat(Concat({5, 0}, Bytes(bombLength.begin(), bombLength.end())), Concat(Bytes(5 - bombLength.size(), ' '), bomb)),
       "inflates to more than"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    wftest::LoopbackPeer server;
    manager->port = server.Port();
    seen.clear();
    // Without this, the disconnect line of the case before would end the wait below at once.
    log.Clear();
    const NetworkManager::PacketHandler handler = Recorder(c.name);
    manager->AddHandler(handler);
    ASSERT_TRUE(manager->Connect());
    ASSERT_TRUE(server.Accept());
    server.Write(Concat(Packet::MakePacket(Command::Ping, Compression::NonCompression, Bytes{1}), c.bytes));
    ASSERT_TRUE(LogSays("disconnected from server"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.error));
    Bytes rest;
    EXPECT_TRUE(server.ReadUntilClosed(rest));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].data, Bytes{1});
    // A handler left in the list would record the next case's ping too, and `seen` would hold 2
    // entries instead of 1.
    manager->RemoveHandler(handler);
  }
}

TEST_F(NetworkManagerFixture, SentPacketsGoOutWholeAndInOrder) {
  ConnectToPeer();
  const Bytes twelve(12, 'd');
  ASSERT_TRUE(manager->SendPacket(Command::Req_Login, Compression::NonCompression, twelve));
  Bytes got;
  ASSERT_TRUE(peer.Read(19, got));
  EXPECT_EQ(got, Concat({1, 1, '1', '2', ' ', ' ', ' '}, twelve));
  EXPECT_TRUE(LogSays("sent 19 bytes to " + Remote() + "."));
  EXPECT_FALSE(log.Contains(LogLevel::Info, "sent 19 bytes"));

  // Many packets queued at once, from two threads, each thread's in its own order.
  constexpr int kEach = 40;
  // Each thread sends its own command and fills every payload with its loop index, so the reader
  // can check the order per thread however the two interleave.
  std::thread other([&] {
    for (int i = 0; i < kEach; ++i) {
      (void)manager->SendPacket(Command::Res_Logout, Compression::Compression, Bytes(500, static_cast<std::uint8_t>(i)));
    }
  });
  for (int i = 0; i < kEach; ++i) {
    (void)manager->SendPacket(Command::Ping, Compression::NonCompression, Bytes(300, static_cast<std::uint8_t>(i)));
  }
  other.join();
  // Comes after the join, so that both threads have made all their sends before the connection is
  // told to close.
  manager->Disconnect();  // waits for the queued packets
  Bytes stream;
  ASSERT_TRUE(peer.ReadUntilClosed(stream));
  // The pings alone take 40 * 307 = 12280 bytes, more than the 8192-byte receive buffer holds, so
  // the stream is fed through in pieces.
  ReceiveBuffer buffer;
  int pings = 0;
  int logouts = 0;
  std::size_t at = 0;
  // Fills the free space, takes out each whole packet and repeats; a packet cut at the end of one
  // fill stays in the buffer until the next completes it. The end test comes last, so that the
  // final bytes are parsed too.
  while (true) {
    const auto room = buffer.FreeSpace();
    const std::size_t count = std::min(room.size(), stream.size() - at);
    std::copy_n(stream.begin() + static_cast<std::ptrdiff_t>(at), count, room.begin());
    buffer.Commit(count);
    at += count;
    Command command = Command::None;
    Bytes payload;
    ReceiveBuffer::Status status;
    while ((status = buffer.Next(command, payload)) == ReceiveBuffer::Status::Packet) {
      if (command == Command::Ping) {
        EXPECT_EQ(payload, Bytes(300, static_cast<std::uint8_t>(pings++)));
      } else {
        EXPECT_EQ(payload, Bytes(500, static_cast<std::uint8_t>(logouts++)));
      }
    }
    ASSERT_NE(status, ReceiveBuffer::Status::Error) << buffer.LastError();
    if (at == stream.size()) break;
  }
  EXPECT_EQ(pings, kEach);
  EXPECT_EQ(logouts, kEach);
  EXPECT_TRUE(LogSays("disconnected from server"));
}

TEST_F(NetworkManagerFixture, AConnectionThatStopsInsideAPacketIsClosedAfterTheTimeOut) {
  manager->fPartialPacketTimeout = 0.2f;
  manager->AddHandler(Recorder("h"));
  ConnectToPeer();
  // Whole packets and then silence: nothing is waiting, so the connection stays.
  peer.Write(Packet::MakePacket(Command::Ping, Compression::NonCompression, Bytes{1}));
  ASSERT_TRUE(StepUntil([&] { return seen.size() == 1; }));
  const auto quiet = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
  while (std::chrono::steady_clock::now() < quiet) world.Step();
  EXPECT_TRUE(manager->IsConnected());

  // Bytes that keep coming restart the time, however slowly the packet fills.
  const Bytes packet = Packet::MakePacket(Command::Res_Login, Compression::NonCompression, Bytes(6, 'z'));
  for (std::size_t i = 0; i < 4; ++i) {
    // Four single bytes 100 ms apart take about 400 ms in total, past the 0.2 s limit, yet each
    // gap is only half of it; a limit on the whole packet would have closed the connection.
    peer.Write(Bytes{packet[i]});
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(manager->IsConnected());
  // Then the peer stops in the middle of the header.
  ASSERT_TRUE(LogSays("disconnected from server"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "it sent 4 bytes of a packet and nothing more for 0.2 s"));
  Bytes rest;
  EXPECT_TRUE(peer.ReadUntilClosed(rest));
  EXPECT_EQ(seen.size(), 1u);
}

TEST_F(NetworkManagerFixture, ASendQueueThatIsFullRefusesMorePackets) {
  manager->iMaxSendQueuePackets = 4;
  ConnectToPeer();
  // The peer reads nothing: once the system's socket buffers are full, packets wait in the queue.
  const Bytes big(Packet::MaxPayloadSize, 'b');
  int accepted = 0;
  bool refused = false;
  // Bounded, so that a queue that never refuses ends as a failed test instead of a hang. Packets
  // the system takes leave the queue, so far more than 4 may be accepted before the refusal.
  for (int i = 0; i < 20000 && !refused; ++i) {
    if (manager->SendPacket(Command::Ping, Compression::NonCompression, big)) {
      ++accepted;
    } else {
      refused = true;
    }
    if (i % 64 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(refused);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "refused: the send queue is full (4 packets"));
  EXPECT_LE(manager->GetCounters().iSendQueue, 4u);

  // Nothing accepted is lost: the peer gets every accepted packet whole once it reads.
  Bytes got;
  // A payload of MaxPayloadSize makes a packet of exactly BufferSize bytes, so the number of
  // accepted packets gives the size of the stream.
  ASSERT_TRUE(peer.Read(static_cast<std::size_t>(accepted) * Packet::BufferSize, got));
  EXPECT_TRUE(StepUntil([&] { return manager->GetCounters().iSendQueue == 0; }));
  EXPECT_EQ(manager->GetCounters().iPacketsSent, static_cast<std::uint64_t>(accepted));
  EXPECT_TRUE(manager->SendPacket(Command::Ping, Compression::NonCompression, Bytes{1}));
}

TEST_F(NetworkManagerFixture, SendsThatCannotGoOutAreRefusedWithAnError) {
  EXPECT_FALSE(manager->SendPacket(Command::Ping, Compression::NonCompression, Bytes(Packet::MaxPayloadSize + 1, 0)));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "does not fit into a packet"));
  // SendPacket returns true here even with no connection; that the packet was dropped shows in the
  // log alone. The 8 bytes are 7 of header and 1 of payload.
  EXPECT_TRUE(manager->SendPacket(Command::Ping, Compression::NonCompression, Bytes{1}));
  EXPECT_TRUE(LogSays("send of 8 bytes skipped: not connected."));
  manager->Disconnect();
  EXPECT_TRUE(LogSays("disconnect skipped: not connected."));
}

TEST_F(NetworkManagerFixture, ConnectToAClosedPortFailsWithAnError) {
  std::uint16_t closedPort = 0;
  {
    // Opened and destroyed only to obtain a port that has just lost its listener.
    wftest::LoopbackPeer gone;
    closedPort = gone.Port();
  }
  manager->port = closedPort;
  // Connect returns true because the attempt has started; that nobody listens is found out later
  // and arrives as an error in the log.
  ASSERT_TRUE(manager->Connect());
  EXPECT_TRUE(StepUntil([&] { return log.Count(LogLevel::Error) > 0; }));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "connect to 127.0.0.1:" + std::to_string(closedPort) + " failed"));
  manager->port = 70000;
  EXPECT_FALSE(manager->Connect());
}

TEST_F(NetworkManagerFixture, TheSameManagerConnectsAgainAfterADisconnect) {
  manager->AddHandler(Recorder("h"));
  ConnectToPeer();
  manager->Disconnect();
  ASSERT_TRUE(LogSays("disconnected from server"));
  wftest::LoopbackPeer second;
  manager->port = second.Port();
  ASSERT_TRUE(manager->Connect());
  ASSERT_TRUE(second.Accept());
  second.Write(Packet::MakePacket(Command::Ping, Compression::NonCompression, Bytes{4}));
  ASSERT_TRUE(StepUntil([&] { return seen.size() == 1; }));
  EXPECT_EQ(seen[0].data, Bytes{4});
}

TEST_F(NetworkManagerFixture, HandlersChangeFromAnyThreadAndEachPacketSeesTheListOfItsFrame) {
  constexpr int kThreads = 4;
  constexpr int kEach = 50;
  std::atomic<int> calls{0};
  const auto counter = NetworkManager::PacketHandler::From([&](Command, const Bytes&) { ++calls; });
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      // The same handler is added 4 * 50 = 200 times and each addition counts, so a single packet
      // must make 200 calls; an addition lost between threads would leave the wait below short.
      for (int i = 0; i < kEach; ++i) manager->AddHandler(counter);
    });
  }
  for (auto& t : threads) t.join();
  ConnectToPeer();
  peer.Write(Packet::MakePacket(Command::Ping, Compression::NonCompression, {}));
  ASSERT_TRUE(StepUntil([&] { return calls.load() == kThreads * kEach; }));

  // Removing takes one copy at a time; the next packet sees the shorter list.
  for (int i = 0; i < kThreads * kEach - 1; ++i) manager->RemoveHandler(counter);
  calls = 0;
  peer.Write(Packet::MakePacket(Command::Ping, Compression::NonCompression, {}));
  ASSERT_TRUE(StepUntil([&] { return calls.load() == 1; }));
  // The wait above ends at the first call; these extra frames give a surplus call the chance to
  // show.
  for (int i = 0; i < 5; ++i) world.Step();
  EXPECT_EQ(calls.load(), 1);
}

TEST_F(NetworkManagerFixture, DestroyingTheManagerClosesItsConnection) {
  manager->AddHandler(Recorder("h"));
  ConnectToPeer();
  world.Destroy(&manager->GetObject());
  // Gives the world a frame after Destroy; the peer then has to see the close although the test
  // never calls Disconnect.
  world.Step();
  Bytes rest;
  EXPECT_TRUE(peer.ReadUntilClosed(rest));
  EXPECT_EQ(NetworkManager::CheckInstance(), false);
  for (int i = 0; i < 3; ++i) world.Step();
  EXPECT_TRUE(seen.empty());
}

}  // namespace
