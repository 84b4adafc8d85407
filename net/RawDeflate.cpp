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

bool RawDeflate::Inflate(std::span<const std::uint8_t> input, std::size_t maxSize,
                         std::vector<std::uint8_t>& output, std::string& error) {
  output.clear();
  Streams& streams = ThreadStreams();
  if (!streams.bInflaterReady || input.size() > kMaxChunk) {
    error = "the inflater is not available";
    return false;
  }
  z_stream& z = streams.inflater;
  if (inflateReset(&z) != Z_OK) {
    error = "the inflater is not available";
    return false;
  }
  z.next_in = InputPointer(input);
  z.avail_in = static_cast<uInt>(input.size());
  // One byte of room past the limit tells "exactly maxSize" apart from "more than maxSize".
  const std::size_t capacity = std::min(maxSize, kMaxChunk - 1) + 1;
  std::vector<std::uint8_t>& scratch = streams.scratch;
  std::size_t room = std::min(capacity, std::max(kSmallestScratch, input.size() * kFirstGuessRatio));
  if (scratch.size() < room) scratch.resize(room);
  room = std::min(capacity, scratch.size());
  std::size_t produced = 0;
  while (true) {
    if (produced == room) {
      if (room == capacity) break;
      room = std::min(capacity, room * 2);
      if (scratch.size() < room) scratch.resize(room);
    }
    z.next_out = scratch.data() + produced;
    z.avail_out = static_cast<uInt>(room - produced);
    const uInt before = z.avail_out;
    // Z_FINISH: a stream that ends within the room given keeps no sliding window, which saves
    // copying up to 32 KiB of output into it; with too little room the call returns
    // Z_BUF_ERROR and goes on when called again with more.
    const int rc = inflate(&z, Z_FINISH);
    produced += before - z.avail_out;
    if (rc == Z_STREAM_END) {
      if (produced > maxSize) break;
      output.assign(scratch.begin(), scratch.begin() + static_cast<std::ptrdiff_t>(produced));
      return true;
    }
    if (rc == Z_DATA_ERROR) {
      error = std::string("not valid deflate data (") + (z.msg ? z.msg : "corrupt stream") + ")";
      output.clear();
      return false;
    }
    if (rc == Z_MEM_ERROR) {
      error = "out of memory while inflating";
      output.clear();
      return false;
    }
    if (rc != Z_OK && rc != Z_BUF_ERROR) {
      error = "inflate failed (zlib code " + std::to_string(rc) + ")";
      output.clear();
      return false;
    }
    // All input used and room left without the end of the stream: it stops short.
    if (z.avail_in == 0 && z.avail_out > 0) {
      error = "the deflate stream ends before its last block";
      output.clear();
      return false;
    }
  }
  error = "inflates to more than " + std::to_string(maxSize) + " bytes";
  output.clear();
  return false;
}
