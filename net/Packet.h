#pragma once
/// The packets exchanged with the game server over a stream socket: a 7-byte header (one command
/// byte, one compression byte, the payload length as five decimal digits padded with spaces on
/// the right) followed by the payload, raw-deflated when the compression byte is 0.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

/// Builds packets and reads them back. Stateless: every operation is static and safe from any
/// thread.
class Packet {
 public:
  /// Size of the client's receive buffer, and so the largest packet (header included) it takes.
  static constexpr std::size_t BufferSize = 8192;

  /// Widths in bytes of the header fields, in wire order.
  struct packet_t {
    static constexpr std::size_t command = 1;
    static constexpr std::size_t compression = 1;
    static constexpr std::size_t length = 5;
  };
  /// Length of the header: 7 bytes.
  static constexpr std::size_t HeaderSize = packet_t::command + packet_t::compression + packet_t::length;
  /// Largest payload, as it travels, that fits into one receive buffer (8185 bytes).
  static constexpr std::size_t MaxPayloadSize = BufferSize - HeaderSize;
  /// Largest payload a compressed packet may inflate to. A few kilobytes of deflate data can
  /// expand a thousandfold, so inflation stops here instead of following the sender.
  static constexpr std::size_t MaxInflatedSize = std::size_t{1} << 20;

  /// The compression byte. Only 0 means compressed; a reader takes any other value as "as is".
  enum class Compression : std::uint8_t {
    Compression = 0,     ///< payload is a raw deflate stream
    NonCompression = 1,  ///< payload travels as is
  };

  /// The command byte. Values outside the list are passed on like any other command.
  enum class Command : std::uint8_t {
    None = 0,
    Req_Login = 1,
    Res_Login = 2,
    Req_Logout = 3,
    Res_Logout = 4,
    Ping = 5,
    Shutdown = 6,  ///< the server ends the connection; no handler sees it
  };

  /// The outcome of reading a packet: the payload, or why the bytes are not a packet.
  struct ReadResult {
    std::vector<std::uint8_t> data;  ///< the payload, inflated when it travelled compressed
    std::string error;               ///< empty when the read succeeded
    /// True when the read succeeded.
    explicit operator bool() const { return error.empty(); }
  };

  /// The bytes of one packet. An empty payload always travels uncompressed (flag 1). Returns
  /// no bytes at all when the payload, as it would travel, is larger than MaxPayloadSize, or
  /// when a payload to compress is larger than MaxInflatedSize: no peer could read that packet.
  [[nodiscard]] static std::vector<std::uint8_t> MakePacket(Command command, Compression compression,
                                                            std::span<const std::uint8_t> data);

  /// Reads the packet at the start of `buffer`: gives its command through `command` and returns
  /// its payload. Bytes after the packet are ignored. A buffer shorter than the header, a length
  /// field that is not a decimal number, a payload that reaches past the buffer and compressed
  /// data that does not inflate (or inflates past MaxInflatedSize) give an error.
  [[nodiscard]] static ReadResult ReadPacket(std::span<const std::uint8_t> buffer, Command& command);

  /// ReadPacket into a payload buffer of the caller's: `data` is replaced by the payload, and a
  /// buffer passed again for the next packet keeps its memory, so a reader of many packets
  /// allocates only when a payload outgrows the largest so far. False with the reason in
  /// `error` (and `data` empty) on the same faults as ReadPacket.
  [[nodiscard]] static bool ReadPacket(std::span<const std::uint8_t> buffer, Command& command,
                                       std::vector<std::uint8_t>& data, std::string& error);

  /// The payload length in the header at the start of `buffer`; -1 when the buffer is shorter
  /// than the header or the field is not a decimal number (spaces allowed before and after).
  [[nodiscard]] static int ReadLength(std::span<const std::uint8_t> buffer);

  /// The payload length in the header at the start of `buffer`, which holds at least the
  /// header; none when the field is not a decimal number, with the reason (the field made
  /// printable) in `error`.
  [[nodiscard]] static std::optional<std::size_t> ReadLength(std::span<const std::uint8_t> buffer, std::string& error);

  /// The composite format "{0,-digit}": its argument left-aligned in a field at least `digit`
  /// characters wide, filled with spaces.
  static std::string MakeFormat(int digit);

  /// `value` with group separators and two decimals ("1,234.50"; halves round away from zero),
  /// cut to at most `digit` characters. For fixed-width text fields; packets do not use it.
  static std::string MakeString(double value, int digit);

 private:
  /// ReadPacket into the caller's buffer, which keeps whatever it held on a failure.
  static bool ReadPayload(std::span<const std::uint8_t> buffer, Command& command, std::vector<std::uint8_t>& data,
                          std::string& error);
};
