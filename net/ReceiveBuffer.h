#pragma once
/// The client's receive buffer: socket reads land at its end, whole packets are taken from its
/// front. A stream socket may deliver several packets in one read or one packet over several
/// reads, so bytes stay until their packet is complete.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "net/Packet.h"

/// Reassembles packets from a byte stream in a fixed buffer of Packet::BufferSize bytes. A
/// packet larger than the buffer, or bytes that do not read as a packet, put it in an error
/// state that lasts until Clear (a stream without packet boundaries cannot be resynchronised).
/// One thread at a time.
class ReceiveBuffer {
 public:
  /// What Next found at the front of the buffer.
  enum class Status {
    Packet,    ///< a whole packet was taken
    NeedMore,  ///< the bytes so far are the start of a packet
    Error,     ///< the stream is broken; see LastError
  };

  /// The free room at the end of the buffer for the next read. Not empty once Next has
  /// returned NeedMore (a valid partial packet is always smaller than the buffer).
  std::span<std::uint8_t> FreeSpace();
  /// Marks the first `count` bytes of FreeSpace as received.
  void Commit(std::size_t count);
  /// Takes the packet at the front: its command and its payload (inflated). `payload` is
  /// replaced; one passed again for the next packet keeps its memory.
  [[nodiscard]] Status Next(Packet::Command& command, std::vector<std::uint8_t>& payload);
  /// Why the stream is broken (empty unless Next returned Error).
  const std::string& LastError() const { return lastError; }
  /// Bytes received and not yet taken as a packet.
  std::size_t Pending() const { return iEnd - iBegin; }
  /// Forgets every byte and the error (for a new connection).
  void Clear();

 private:
  std::array<std::uint8_t, Packet::BufferSize> bytes{};
  std::size_t iBegin = 0;  // first byte not yet taken
  std::size_t iEnd = 0;    // one past the last byte received
  std::string lastError;
};
