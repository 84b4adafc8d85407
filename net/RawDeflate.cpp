#include "net/RawDeflate.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace {

// zlib counts in 32-bit units; packets are far smaller, but a caller's buffer might not be.
constexpr std::size_t kMaxChunk = std::numeric_limits<uInt>::max();
// The first guess at an inflated size, as a multiple of the deflated one; the scratch buffer
// then doubles as needed.
constexpr std::size_t kFirstGuessRatio = 8;
constexpr std::size_t kSmallestScratch = 4 * 1024;

// One deflate and one inflate stream per thread, reset between calls: setting a stream up costs
// far more than compressing a small payload.
struct Streams {
  z_stream deflater{};
  z_stream inflater{};
  bool bDeflaterReady = false;
  bool bInflaterReady = false;
  // Where inflation and compression write before the result is copied out at its exact size:
  // grown to the largest size needed so far and never zero-filled again.
  std::vector<std::uint8_t> scratch;
  std::vector<std::uint8_t> deflated;

  Streams() {
    bDeflaterReady = deflateInit2(&deflater, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    bInflaterReady = inflateInit2(&inflater, -15) == Z_OK;
  }
  ~Streams() {
    if (bDeflaterReady) deflateEnd(&deflater);
    if (bInflaterReady) inflateEnd(&inflater);
  }
  Streams(const Streams&) = delete;
  Streams& operator=(const Streams&) = delete;
};

Streams& ThreadStreams() {
  thread_local Streams streams;
  return streams;
}

Bytef* InputPointer(std::span<const std::uint8_t> input) {
  // zlib's input pointer is not const-qualified but is never written through.
  return const_cast<Bytef*>(reinterpret_cast<const Bytef*>(input.data()));
}

}  // namespace

bool RawDeflate::Compress(std::span<const std::uint8_t> input, std::vector<std::uint8_t>& output) {
  const std::optional<std::span<const std::uint8_t>> deflated = CompressInPlace(input);
  if (!deflated) {
    output.clear();
    return false;
  }
  output.assign(deflated->begin(), deflated->end());
  return true;
}

std::optional<std::span<const std::uint8_t>> RawDeflate::CompressInPlace(std::span<const std::uint8_t> input) {
  Streams& streams = ThreadStreams();
  if (!streams.bDeflaterReady || input.size() > kMaxChunk) return std::nullopt;
  z_stream& z = streams.deflater;
  if (deflateReset(&z) != Z_OK) return std::nullopt;
  std::vector<std::uint8_t>& out = streams.deflated;
  const std::size_t bound = deflateBound(&z, static_cast<uLong>(input.size()));
  if (out.size() < bound) out.resize(bound);
  z.next_in = InputPointer(input);
  z.avail_in = static_cast<uInt>(input.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(bound);
  // deflateBound guarantees that one Z_FINISH call completes the stream.
  if (deflate(&z, Z_FINISH) != Z_STREAM_END) return std::nullopt;
  return std::span<const std::uint8_t>(out.data(), z.total_out);
}

namespace {

// Runs `z` to the end of its stream into `out`, starting with `room` bytes of it (at most
// `capacity`) and doubling as needed. Returns the bytes produced, or none with `error` set.
// A stream that does not end within `capacity` bytes gives `capacity` bytes produced.
std::optional<std::size_t> InflateInto(z_stream& z, std::vector<std::uint8_t>& out, std::size_t room,
                                       std::size_t capacity, std::string& error) {
  if (out.size() < room) out.resize(room);
  room = std::min(capacity, out.size());
  std::size_t produced = 0;
  while (true) {
    if (produced == room) {
      if (room == capacity) return produced;
      room = std::min(capacity, room * 2);
      if (out.size() < room) out.resize(room);
    }
    z.next_out = out.data() + produced;
    z.avail_out = static_cast<uInt>(room - produced);
    const uInt before = z.avail_out;
    // Z_FINISH: a stream that ends within the room given keeps no sliding window, which saves
    // copying up to 32 KiB of output into it; with too little room the call returns
    // Z_BUF_ERROR and goes on when called again with more.
    const int rc = inflate(&z, Z_FINISH);
    produced += before - z.avail_out;
    if (rc == Z_STREAM_END) return produced;
    if (rc == Z_DATA_ERROR) {
      error = std::string("not valid deflate data (") + (z.msg ? z.msg : "corrupt stream") + ")";
      return std::nullopt;
    }
    if (rc == Z_MEM_ERROR) {
      error = "out of memory while inflating";
      return std::nullopt;
    }
    if (rc != Z_OK && rc != Z_BUF_ERROR) {
      error = "inflate failed (zlib code " + std::to_string(rc) + ")";
      return std::nullopt;
    }
    // All input used and room left without the end of the stream: it stops short.
    if (z.avail_in == 0 && z.avail_out > 0) {
      error = "the deflate stream ends before its last block";
      return std::nullopt;
    }
  }
}

}  // namespace

bool RawDeflate::Inflate(std::span<const std::uint8_t> input, std::size_t maxSize,
                         std::vector<std::uint8_t>& output, std::string& error) {
  Streams& streams = ThreadStreams();
  if (!streams.bInflaterReady || input.size() > kMaxChunk) {
    output.clear();
    error = "the inflater is not available";
    return false;
  }
  z_stream& z = streams.inflater;
  if (inflateReset(&z) != Z_OK) {
    output.clear();
    error = "the inflater is not available";
    return false;
  }
  z.next_in = InputPointer(input);
  z.avail_in = static_cast<uInt>(input.size());
  // One byte of room past the limit tells "exactly maxSize" apart from "more than maxSize".
  const std::size_t capacity = std::min(maxSize, kMaxChunk - 1) + 1;
  const std::size_t guess = std::min(capacity, std::max(kSmallestScratch, input.size() * kFirstGuessRatio));
  std::optional<std::size_t> produced;
  if (output.capacity() > 0) {
    // A buffer the caller reuses is inflated into in place. Its bytes up to its size are
    // already there to be overwritten, so a payload no larger than the last one costs no
    // filling: one byte past that size is enough room to see the stream end.
    produced = InflateInto(z, output, output.empty() ? guess : output.size() + 1, capacity, error);
    if (produced && *produced <= maxSize) {
      output.resize(*produced);
      return true;
    }
  } else {
    // A new buffer gets the result copied out of the thread's scratch buffer at its exact
    // size: one allocation and one copy, where guessing the size would fill and regrow it.
    produced = InflateInto(z, streams.scratch, guess, capacity, error);
    if (produced && *produced <= maxSize) {
      output.assign(streams.scratch.begin(), streams.scratch.begin() + static_cast<std::ptrdiff_t>(*produced));
      return true;
    }
  }
  if (produced) error = "inflates to more than " + std::to_string(maxSize) + " bytes";
  output.clear();
  return false;
}
