#pragma once
/// A packet server for the network client: it echoes every packet it receives, byte for byte,
/// and answers two texts sent as a packet's payload:
///
///     burst N [SIZE]   after the echo, N Ping packets "burst 1 of N", "burst 2 of N", ...
///                      (every other one compressed), filled with '.' to SIZE bytes
///     shutdown         after the echo, a Shutdown packet (the client then disconnects)
///
/// A burst is made as the socket takes it, so a client that reads slowly holds the server back
/// instead of filling its memory.

#include <asio.hpp>

#include <atomic>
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
  };

  /// What the server has done so far.
  struct Stats {
    std::uint64_t iClients = 0;       ///< connections accepted
    std::uint64_t iPacketsEchoed = 0; ///< packets received and sent back
    std::uint64_t iPacketsPushed = 0; ///< burst and shutdown packets sent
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

  Options options;
  asio::io_context context;
  asio::ip::tcp::acceptor acceptor{context};
  std::thread worker;
  std::uint16_t iPort = 0;
  std::atomic<std::uint64_t> iClients{0}, iPacketsEchoed{0}, iPacketsPushed{0};
  std::uint32_t iNextSeed = 0;
};

}  // namespace tools
