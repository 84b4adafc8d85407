// The packet server of tools/ against hostile clients on the loopback interface: one that sends
// and never reads, one that takes every file descriptor, one that connects and says nothing.
// Every soak is bounded in bytes and time and stops by itself.

#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "net/Packet.h"
#include "tests/common/Polling.h"
#include "tools/packetserver/PacketServer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

// A client socket of this test's own, closed with it.
class Client {
 public:
  Client() : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {}
  ~Client() { Close(); }
  Client(Client&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  bool Made() const { return fd_ >= 0; }
  bool Connect(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  }
  void SetNonBlocking() { ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK); }
  /// Bytes the socket took now (0 when its buffer is full).
  std::size_t SendSome(const Bytes& bytes) {
    const ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    return sent > 0 ? static_cast<std::size_t>(sent) : 0;
  }
  bool SendAll(const Bytes& bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
      const ssize_t sent = ::send(fd_, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
      if (sent <= 0) return false;
      at += static_cast<std::size_t>(sent);
    }
    return true;
  }
  /// Exactly `count` bytes, or fewer when the server closed or `timeout` passed first.
  Bytes Read(std::size_t count, std::chrono::milliseconds timeout) {
    Bytes bytes;
    const auto deadline = Clock::now() + timeout;
    while (bytes.size() < count && Clock::now() < deadline) {
      pollfd wait{fd_, POLLIN, 0};
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (::poll(&wait, 1, static_cast<int>(std::max<long>(1, left.count()))) <= 0) continue;
      std::uint8_t chunk[4096];
      const ssize_t got = ::recv(fd_, chunk, std::min(sizeof chunk, count - bytes.size()), 0);
      if (got <= 0) {
        bClosed_ = true;
        break;
      }
      bytes.insert(bytes.end(), chunk, chunk + got);
    }
    return bytes;
  }
  /// True once a read found the server's end closed.
  bool SawClose() const { return bClosed_; }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
  bool bClosed_ = false;
};

Bytes TextPacket(const std::string& text) {
  return Packet::MakePacket(Packet::Command::Req_Login, Packet::Compression::NonCompression,
                            std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

struct PacketServerFixture : ::testing::Test {
  static constexpr std::chrono::seconds kTimeout{10};

  tools::PacketServer::Options options = [] {
    tools::PacketServer::Options o;
    o.port = 0;
    o.bLog = false;
    return o;
  }();
  std::unique_ptr<tools::PacketServer> server;

  void StartServer() {
    server = std::make_unique<tools::PacketServer>(options);
    std::string error;
    ASSERT_TRUE(server->Start(&error)) << error;
  }
  // A client connected to the server, whose packet comes back echoed.
  void ExpectEcho(const std::string& text) {
    Client client;
    ASSERT_TRUE(client.Made());
    ASSERT_TRUE(client.Connect(server->Port()));
    const Bytes packet = TextPacket(text);
    ASSERT_TRUE(client.SendAll(packet));
    EXPECT_EQ(client.Read(packet.size(), kTimeout), packet);
  }
};

TEST_F(PacketServerFixture, AClientThatSendsAndNeverReadsIsHeldBackByTheSocket) {
  StartServer();
  Client client;
  ASSERT_TRUE(client.Connect(server->Port()));
  client.SetNonBlocking();
  // Packets with nothing to answer but their echo, sent as fast as the socket takes them, until
  // it has taken nothing for half a second: a server that read on would take them all.
  constexpr std::size_t kMostSent = std::size_t{64} << 20;
  const Bytes packet = TextPacket(std::string(4000, '.'));
  Bytes stream;
  for (int i = 0; i < 16; ++i) stream.insert(stream.end(), packet.begin(), packet.end());
  std::size_t sent = 0, at = 0;
  auto lastProgress = Clock::now();
  const auto deadline = Clock::now() + kTimeout;
  while (sent < kMostSent && Clock::now() - lastProgress < std::chrono::milliseconds(500) && Clock::now() < deadline) {
    const std::size_t took = client.SendSome(Bytes(stream.begin() + static_cast<std::ptrdiff_t>(at), stream.end()));
    if (took == 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      continue;
    }
    sent += took;
    at = (at + took) % stream.size();
    lastProgress = Clock::now();
  }
  const tools::PacketServer::Stats stats = server->GetStats();
  EXPECT_LT(sent, kMostSent);
  EXPECT_GT(stats.iReadPauses, 0u);
  // Below the bound, one read's echo at most beyond it.
  EXPECT_LE(stats.iOutboxPeak, tools::PacketServer::kMaxOutboxBytes + 64 * 1024);
  EXPECT_EQ(stats.iSessions, 1u);
  // The client leaves: the session and all it held go.
  client.Close();
  EXPECT_TRUE(wftest::Eventually([&] { return server->GetStats().iSessions == 0; }));
  ExpectEcho("still serving");
}

// Open descriptors of this process.
std::size_t OpenDescriptors() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

TEST_F(PacketServerFixture, AfterRunningOutOfDescriptorsTheServerAcceptsAgain) {
  StartServer();
  // The undefined-behaviour sanitizer needs a free descriptor to check a call on a polymorphic
  // object the first time it meets the object's type: a first client is served while there are
  // some, and every error category that an accept or a read may compare against is met once.
  ExpectEcho("before the descriptors ran out");
  for (const std::error_category* category :
       {&asio::system_category(), &std::generic_category(), &asio::error::get_misc_category(),
        &asio::error::get_netdb_category(), &asio::error::get_addrinfo_category()}) {
    EXPECT_NE(category->name(), nullptr);
  }
  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
  // Clients made first; then the limit is lowered and every descriptor under it taken, so that
  // the server's accepts of their connections find none left.
  std::vector<Client> clients(8);
  for (const Client& client : clients) ASSERT_TRUE(client.Made());
  rlimit lowered = before;
  lowered.rlim_cur = OpenDescriptors() + 16;
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
  std::vector<int> fillers;
  for (int fd = ::dup(0); fd >= 0; fd = ::dup(0)) fillers.push_back(fd);
  const bool bOutOfDescriptors = errno == EMFILE;
  for (Client& client : clients) EXPECT_TRUE(client.Connect(server->Port()));
  const bool bAcceptFailed = wftest::Eventually([&] { return server->GetStats().iAcceptFailures > 0; });
  for (int fd : fillers) ::close(fd);
  clients.clear();
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &before), 0);
  ASSERT_TRUE(bOutOfDescriptors);
  ASSERT_TRUE(bAcceptFailed);
  // The connections that waited are taken and end; a new client is served.
  ExpectEcho("after the descriptors came back");
  EXPECT_TRUE(wftest::Eventually([&] { return server->GetStats().iClients >= 10 && server->GetStats().iSessions == 0; }));
}

TEST_F(PacketServerFixture, ASessionWithNothingReadOrWrittenIsClosedAfterTheIdleTime) {
  options.fIdleSeconds = 0.5;
  StartServer();
  Client silent;
  ASSERT_TRUE(silent.Connect(server->Port()));
  // A client that talks every 0.1 s stays, three times the idle time and more.
  Client talking;
  ASSERT_TRUE(talking.Connect(server->Port()));
  const Bytes packet = TextPacket("ping");
  for (int i = 0; i < 16; ++i) {
    ASSERT_TRUE(talking.SendAll(packet));
    EXPECT_EQ(talking.Read(packet.size(), kTimeout), packet) << "echo " << i;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(silent.Read(1, kTimeout).empty());
  EXPECT_TRUE(silent.SawClose());
  EXPECT_FALSE(talking.SawClose());
  EXPECT_GE(server->GetStats().iIdleClosed, 1u);
}

}  // namespace
