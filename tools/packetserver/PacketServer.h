#pragma once
/// A packet server for the network client: it echoes every packet it receives, byte for byte,
/// and answers two texts sent as a packet's payload:
///
///     burst N [SIZE]   after the echo, N Ping packets "burst 1 of N", "burst 2 of N", ...
///                      (every other one compressed), filled with '.' to SIZE bytes
///     shutdown         after the echo, a Shutdown packet (the client then disconnects)
///
/// A burst is made as the socket takes it, and a session whose answers wait unsent (at most
/// `kMaxOutboxBytes`) reads nothing more until the client has taken some: a client that reads
/// slowly, or sends and never reads, is held back by the socket instead of filling the server's
/// memory. A session in which nothing was read or written for `fIdleSeconds` is closed. When
/// accepting fails (no file descriptors left), the server tries again after a short pause.

#include <asio.hpp>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

namespace tools {

/// Listens on one address and serves every client that connects, on a thread of its own.
class PacketServer {
 public:
  struct Options {
    std::string host = "127.0.0.1";  // = 127.0.0.1  // the address to listen on
    std::uint16_t port = 7703;       // = 7703  // 0: a free port that the system picks
    bool bRandomChunks = false;      // = false  // read and write in pieces of random size, splitting and joining packets
    std::uint32_t seed = 1;          // = 1  // of the piece sizes
    bool bLog = true;                // = true  // a line per client that comes and goes
    double fIdleSeconds = 120;       // = 120  // a session without a byte read or written for this long is closed; 0: never
  };

  /// Bytes of answers a session holds unsent before it stops reading from its client.
  static constexpr std::size_t kMaxOutboxBytes = 256 * 1024;
  /// The pause before accepting again after accepting failed.
  static constexpr std::chrono::milliseconds kAcceptPause{100};

  /// What the server has done so far.
  struct Stats {
    std::uint64_t iClients = 0;       ///< connections accepted
    std::uint64_t iPacketsEchoed = 0; ///< packets received and sent back
    std::uint64_t iPacketsPushed = 0; ///< burst and shutdown packets sent
    std::uint64_t iSessions = 0;      ///< sessions open now (their memory still held)
    std::uint64_t iReadPauses = 0;    ///< times a session stopped reading while its answers waited unsent
    std::uint64_t iOutboxPeak = 0;    ///< the most bytes of unsent answers one session has held
    std::uint64_t iAcceptFailures = 0;  ///< accepts that failed (and were tried again)
    std::uint64_t iIdleClosed = 0;    ///< sessions closed for being idle
  };

  explicit PacketServer(Options options);
  /// Stops the server.
  ~PacketServer();
  PacketServer(const PacketServer&) = delete;
  PacketServer& operator=(const PacketServer&) = delete;

  /// Binds, listens and starts serving; false with the reason in `error` when the address
  /// cannot be listened on.
  [[nodiscard]] bool Start(std::string* error);
  /// Closes every connection and the listener, and joins the thread.
  void Stop();
  /// The port listened on (the one picked when the options asked for 0).
  std::uint16_t Port() const { return iPort; }
  /// The counters now. Safe from any thread.
  Stats GetStats() const;

 private:
  class Session;
  void Accept();
  void NoteOutbox(std::size_t bytes);

  Options options;
  // Before the context: sessions that its destruction frees count themselves out here.
  std::atomic<std::uint64_t> iClients{0}, iPacketsEchoed{0}, iPacketsPushed{0};
  std::atomic<std::uint64_t> iSessions{0}, iReadPauses{0}, iOutboxPeak{0}, iAcceptFailures{0}, iIdleClosed{0};
  asio::io_context context;
  asio::ip::tcp::acceptor acceptor{context};
  asio::steady_timer acceptPause{context};
  std::thread worker;
  std::uint16_t iPort = 0;
  bool bAcceptFailing = false;  // the last accept failed: one log line per run of failures
  std::uint32_t iNextSeed = 0;
};

}  // namespace tools
