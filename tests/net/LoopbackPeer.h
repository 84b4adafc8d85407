#pragma once
/// A server end for network client tests: listens on 127.0.0.1 at a port the system picks,
/// takes one connection and reads and writes on it. Every wait is bounded in time.

#include <asio.hpp>

#include <chrono>
#include <cstdint>
#include <vector>

namespace wftest {

/// One accepted connection on the loopback interface. Test thread only.
class LoopbackPeer {
 public:
  using Bytes = std::vector<std::uint8_t>;
  static constexpr std::chrono::seconds kTimeout{5};

  LoopbackPeer();
  ~LoopbackPeer();
  LoopbackPeer(const LoopbackPeer&) = delete;
  LoopbackPeer& operator=(const LoopbackPeer&) = delete;

  /// The listening port.
  std::uint16_t Port() const { return iPort; }
  /// Waits for the client to connect; false when none came in time.
  bool Accept();
  /// Writes all of `bytes` to the client.
  void Write(const Bytes& bytes);
  /// Reads exactly `count` bytes; false when they did not come in time.
  bool Read(std::size_t count, Bytes& out);
  /// Reads until the client closes its side; false when it did not close in time.
  bool ReadUntilClosed(Bytes& out);
  /// Closes the connection (the client's next read ends with no bytes).
  void Close();

 private:
  // Runs the context until `done` is set or the time-out passes (then cancels and drains).
  bool RunUntil(const bool& done);

  asio::io_context context;
  asio::ip::tcp::acceptor acceptor{context};
  asio::ip::tcp::socket socket{context};
  std::uint16_t iPort = 0;
};

}  // namespace wftest
