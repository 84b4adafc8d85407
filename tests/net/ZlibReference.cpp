/*
 * Wraps zlib's one-shot raw deflate and inflate for whole buffers in memory.
 */
#include "tests/net/ZlibReference.h"

#include <zlib.h>

namespace wftest {

std::vector<std::uint8_t> ReferenceDeflate(const std::vector<std::uint8_t>& data, int level) {
  z_stream z{};
  deflateInit2(&z, level, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
  // The bound depends on the settings above, so it is asked for after the init; with that much
  // room a single Z_FINISH call completes the stream.
  std::vector<std::uint8_t> out(deflateBound(&z, static_cast<uLong>(data.size())));
  z.next_in = const_cast<Bytef*>(data.data());
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

std::vector<std::uint8_t> ReferenceInflate(const std::vector<std::uint8_t>& data) {
  z_stream z{};
  inflateInit2(&z, -15);
  // Room for 4 MiB of output. A longer result does not reach the stream end and so comes back
  // empty, like broken input.
  std::vector<std::uint8_t> out(1 << 22);
  z.next_in = const_cast<Bytef*>(data.data());
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  const int rc = inflate(&z, Z_FINISH);
  out.resize(rc == Z_STREAM_END ? z.total_out : 0);
  inflateEnd(&z);
  return out;
}

}  // namespace wftest
