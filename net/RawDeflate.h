#pragma once
/// Raw deflate (RFC 1951, no zlib or gzip wrapping) of packet payloads.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

/// Compresses and inflates whole buffers as raw deflate streams. Safe from any thread: each
/// thread keeps its own pair of zlib streams and resets them between calls.
class RawDeflate {
 public:
  /// Replaces `output` with the raw deflate stream of all of `input`, finished and flushed.
  /// False (and `output` empty) only when zlib itself fails.
  [[nodiscard]] static bool Compress(std::span<const std::uint8_t> input, std::vector<std::uint8_t>& output);

  /// The raw deflate stream of all of `input`, written into a buffer of the calling thread that
  /// the next compression on this thread overwrites; none only when zlib itself fails.
  [[nodiscard]] static std::optional<std::span<const std::uint8_t>> CompressInPlace(std::span<const std::uint8_t> input);

  /// Replaces `output` with the inflation of the raw deflate stream in `input`. Fails with a
  /// reason in `error` when the data is not deflate data, ends before the stream's last block,
  /// or would inflate to more than `maxSize` bytes (no more than `maxSize` bytes are ever held).
  /// Bytes after the end of the stream are ignored. A caller that reads many streams can pass
  /// the same `output` each time: a buffer that holds memory is inflated into in place, and
  /// one whose size already covers the result is not filled again.
  [[nodiscard]] static bool Inflate(std::span<const std::uint8_t> input, std::size_t maxSize,
                                    std::vector<std::uint8_t>& output, std::string& error);
};
