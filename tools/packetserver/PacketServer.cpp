#include "tools/packetserver/PacketServer.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <deque>
#include <random>
#include <string_view>
#include <vector>

#include "net/Packet.h"

namespace tools {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Bytes of burst packets made ahead of the socket; more are made as it takes them.
constexpr std::size_t kBurstAhead = 64 * 1024;
// The most bytes asked for in one read; a write takes up to four times as many.
constexpr std::size_t kReadSize = 16 * 1024;

// "burst N [SIZE]": the packet count and the payload size; false for another text.
bool ReadBurst(std::string_view text, std::uint64_t& count, std::size_t& size) {
  if (!text.starts_with("burst ")) return false;
  text.remove_prefix(6);
  const char* end = text.data() + text.size();
  auto [next, error] = std::from_chars(text.data(), end, count);
  if (error != std::errc()) return false;
  size = 0;
  if (next != end && *next == ' ') {
    // The size must run to the end of the text: "burst 3 100" gives 3 and 100, "burst 3" leaves
    // the size 0, and "burst 3 " or "burst 3x" is no burst.
    auto [last, sizeError] = std::from_chars(next + 1, end, size);
    if (sizeError != std::errc() || last != end) return false;
  } else if (next != end) {
    return false;
  }
  size = std::min(size, Packet::MaxPayloadSize);
  return true;
}

}  // namespace

// One client: reads its stream, takes whole packets off the front, and writes one piece at a
// time from its outbox. Lives as long as an operation of it is outstanding.
class PacketServer::Session : public std::enable_shared_from_this<Session> {
 public:
  Session(PacketServer& owner, asio::ip::tcp::socket accepted, std::uint32_t seed)
      : server(owner), socket(std::move(accepted)), idleTimer(socket.get_executor()), rng(seed) {
    std::error_code ignored;
    const auto endpoint = socket.remote_endpoint(ignored);
    remote = fmt::format("{}:{}", endpoint.address().to_string(), endpoint.port());
    ++server.iSessions;
  }
  ~Session() { --server.iSessions; }

  void Start() {
    if (server.options.bLog) std::printf("packet server: %s connected\n", remote.c_str());
    std::fflush(stdout);
    lastActive = std::chrono::steady_clock::now();
    WatchIdle();
    Read();
  }

 private:
  std::size_t PieceSize(std::size_t most) {
    if (!server.options.bRandomChunks || most <= 1) return most;
    // Mostly small pieces, now and then a large one, so that packets are cut anywhere and
    // several arrive in one read.
    std::uniform_int_distribution<std::size_t> small(1, std::min<std::size_t>(most, 64));
    std::uniform_int_distribution<std::size_t> any(1, most);
    // About one piece in four is drawn from the whole range, the others from 1 to 64 bytes.
    return rng() % 4 == 0 ? any(rng) : small(rng);
  }

  // Closes the session once nothing was read or written for the idle time.
  void WatchIdle() {
    if (server.options.fIdleSeconds <= 0 || !socket.is_open()) return;
    const auto idle = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(server.options.fIdleSeconds));
    idleTimer.expires_at(lastActive + idle);
    idleTimer.async_wait([self = shared_from_this(), idle](const std::error_code& error) {
      if (error || !self->socket.is_open()) return;
      if (std::chrono::steady_clock::now() - self->lastActive < idle) {
        self->WatchIdle();
        return;
      }
      ++self->server.iIdleClosed;
      self->Close(fmt::format("idle for {:g} s", self->server.options.fIdleSeconds));
    });
  }

  void Read() {
    const std::size_t want = PieceSize(kReadSize);
    readBuffer.resize(want);
    socket.async_read_some(asio::buffer(readBuffer), [self = shared_from_this()](const std::error_code& error,
                                                                                 std::size_t count) {
      self->OnRead(error, count);
    });
  }

  void OnRead(const std::error_code& error, std::size_t count) {
    if (error) {
      Close(error == asio::error::eof ? "" : error.message());
      return;
    }
    lastActive = std::chrono::steady_clock::now();
    inbox.insert(inbox.end(), readBuffer.begin(), readBuffer.begin() + static_cast<std::ptrdiff_t>(count));
    std::size_t at = 0;
    while (inbox.size() - at >= Packet::HeaderSize) {
      const std::span<const std::uint8_t> rest(inbox.data() + at, inbox.size() - at);
      const int length = Packet::ReadLength(rest);
      if (length < 0 || Packet::HeaderSize + static_cast<std::size_t>(length) > Packet::BufferSize) {
        Close("its stream does not read as packets");
        return;
      }
      const std::size_t size = Packet::HeaderSize + static_cast<std::size_t>(length);
      if (rest.size() < size) break;
      const auto packet = rest.first(size);
      outbox.insert(outbox.end(), packet.begin(), packet.end());  // the echo, byte for byte
      ++server.iPacketsEchoed;
      Answer(packet);
      at += size;
    }
    inbox.erase(inbox.begin(), inbox.begin() + static_cast<std::ptrdiff_t>(at));
    server.NoteOutbox(outbox.size());
    Write();
    ReadUnlessFull();
  }

  // Reads on while the answers waiting unsent stay below the bound; otherwise the next read
  // waits for a write to take some, and the client's bytes wait in the socket.
  void ReadUnlessFull() {
    if (!socket.is_open()) return;
    if (outbox.size() < kMaxOutboxBytes) {
      bReadWaiting = false;
      Read();
    } else if (!bReadWaiting) {
      bReadWaiting = true;
      ++server.iReadPauses;
    }
  }

  // The texts the server answers.
  void Answer(std::span<const std::uint8_t> packet) {
    Packet::Command command = Packet::Command::None;
    std::string error;
    // A packet that cannot be unpacked, or a Shutdown from the client, has been echoed already and
    // gets no further answer.
    if (!Packet::ReadPacket(packet, command, payload, error) || command == Packet::Command::Shutdown) return;
    const std::string_view text(reinterpret_cast<const char*>(payload.data()), payload.size());
    std::uint64_t count = 0;
    std::size_t size = 0;
    if (ReadBurst(text, count, size)) {
      // A new request replaces a burst still under way: the rest of the old one is not made, and
      // numbering restarts at 1.
      iBurstTotal = count;
      iBurstNext = 0;
      iBurstSize = size;
      MakeBurst();
    } else if (text == "shutdown") {
      const Bytes bye = Packet::MakePacket(Packet::Command::Shutdown, Packet::Compression::NonCompression, {});
      outbox.insert(outbox.end(), bye.begin(), bye.end());
      ++server.iPacketsPushed;
    }
  }

  void MakeBurst() {
    // The limit is tested before each packet, so the outbox can pass it by one packet. Answer
    // starts the burst and each finished write resumes it here.
    while (iBurstNext < iBurstTotal && outbox.size() < kBurstAhead) {
      ++iBurstNext;
      std::string text = fmt::format("burst {} of {}", iBurstNext, iBurstTotal);
      if (text.size() < iBurstSize) text.resize(iBurstSize, '.');
      const auto compression = iBurstNext % 2 == 0 ? Packet::Compression::Compression : Packet::Compression::NonCompression;
      const Bytes bytes = Packet::MakePacket(Packet::Command::Ping, compression,
                                             std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
      outbox.insert(outbox.end(), bytes.begin(), bytes.end());
      ++server.iPacketsPushed;
    }
  }

  void Write() {
    if (bWriting || outbox.empty()) return;
    bWriting = true;
    const std::size_t size = PieceSize(std::min(outbox.size(), kReadSize * 4));
    writing.assign(outbox.begin(), outbox.begin() + static_cast<std::ptrdiff_t>(size));
    outbox.erase(outbox.begin(), outbox.begin() + static_cast<std::ptrdiff_t>(size));
    asio::async_write(socket, asio::buffer(writing), [self = shared_from_this()](const std::error_code& error,
                                                                                 std::size_t) {
      self->bWriting = false;
      if (error) {
        self->Close(error.message());
        return;
      }
      self->lastActive = std::chrono::steady_clock::now();
      self->MakeBurst();
      self->Write();
      if (self->bReadWaiting) self->ReadUnlessFull();
    });
  }

  void Close(const std::string& why) {
    if (!socket.is_open()) return;
    if (server.options.bLog) {
      std::printf("packet server: %s %s\n", remote.c_str(), why.empty() ? "disconnected" : ("closed: " + why).c_str());
      std::fflush(stdout);
    }
    std::error_code ignored;
    socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    socket.close(ignored);
    idleTimer.cancel();
  }

  PacketServer& server;
  asio::ip::tcp::socket socket;
  asio::steady_timer idleTimer;
  std::chrono::steady_clock::time_point lastActive;
  std::mt19937 rng;
  std::string remote;
  Bytes readBuffer;
  Bytes inbox;
  Bytes payload;  // the payload of the packet being answered, reused from packet to packet
  std::deque<std::uint8_t> outbox;
  Bytes writing;
  bool bWriting = false;
  bool bReadWaiting = false;  // no read is outstanding until the outbox is below its bound
  std::uint64_t iBurstTotal = 0, iBurstNext = 0;
  std::size_t iBurstSize = 0;
};

PacketServer::PacketServer(Options settings) : options(std::move(settings)), iNextSeed(options.seed) {}

PacketServer::~PacketServer() { Stop(); }

bool PacketServer::Start(std::string* error) {
  std::error_code ec;
  const asio::ip::address address = asio::ip::make_address(options.host, ec);
  if (ec) {
    if (error) *error = fmt::format("'{}' is not an IP address", options.host);
    return false;
  }
  const asio::ip::tcp::endpoint endpoint(address, options.port);
  // Each call returns its error code, so the chain stops at the first failure and ec still holds
  // it for the message.
  if (acceptor.open(endpoint.protocol(), ec) || acceptor.set_option(asio::socket_base::reuse_address(true), ec) ||
      acceptor.bind(endpoint, ec) || acceptor.listen(asio::socket_base::max_listen_connections, ec)) {
    if (error) *error = fmt::format("cannot listen on {}:{}: {}", options.host, options.port, ec.message());
    std::error_code ignored;
    acceptor.close(ignored);
    return false;
  }
  iPort = acceptor.local_endpoint().port();
  // An accept must be pending before the thread starts, because run() returns at once when it has
  // no work.
  Accept();
  worker = std::thread([this] { context.run(); });
  return true;
}

void PacketServer::Accept() {
  acceptor.async_accept([this](const std::error_code& error, asio::ip::tcp::socket socket) {
    if (error == asio::error::operation_aborted || !acceptor.is_open()) return;  // the listener was closed
    if (error) {
      // Out of file descriptors (or another passing fault): the connection waits in the
      // listen queue, and accepting goes on after a pause in which sessions may close.
      ++iAcceptFailures;
      if (!bAcceptFailing && options.bLog) {
        std::printf("packet server: cannot accept a connection: %s; trying again every %lld ms\n",
                    error.message().c_str(), static_cast<long long>(kAcceptPause.count()));
        std::fflush(stdout);
      }
      bAcceptFailing = true;
      acceptPause.expires_after(kAcceptPause);
      acceptPause.async_wait([this](const std::error_code& waitError) {
        if (!waitError) Accept();
      });
      return;
    }
    if (bAcceptFailing && options.bLog) {
      std::printf("packet server: accepting connections again\n");
      std::fflush(stdout);
    }
    bAcceptFailing = false;
    ++iClients;
    std::make_shared<Session>(*this, std::move(socket), iNextSeed++)->Start();
    Accept();
  });
}

void PacketServer::NoteOutbox(std::size_t bytes) {
  std::uint64_t peak = iOutboxPeak.load();
  while (bytes > peak && !iOutboxPeak.compare_exchange_weak(peak, bytes)) {
  }
}

void PacketServer::Stop() {
  // Covers a server that was not started and a second call, such as the destructor's after an
  // explicit Stop.
  if (!worker.joinable()) return;
  context.stop();
  worker.join();
  std::error_code ignored;
  // The worker has ended by now, so no handler is using the acceptor.
  acceptor.close(ignored);
}

PacketServer::Stats PacketServer::GetStats() const {
  return {iClients.load(),  iPacketsEchoed.load(), iPacketsPushed.load(),  iSessions.load(),
          iReadPauses.load(), iOutboxPeak.load(),  iAcceptFailures.load(), iIdleClosed.load()};
}

}  // namespace tools
