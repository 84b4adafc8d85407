// The client's receive path: the input is a byte stream as a server might send it, handed to
// the receive buffer in chunks whose sizes the input also picks (the way reads of a stream
// socket split and join packets). Every packet taken must be one that Packet reads alone, the
// buffer never takes more bytes than it has room for, and once broken it stays broken.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "fuzz/FuzzCommon.h"
#include "net/Packet.h"
#include "net/ReceiveBuffer.h"

namespace {

// Cuts the packets the stream already holds whole and checks each against a lone read.
void CheckPacketsOfStream(std::span<const std::uint8_t> stream, const std::vector<std::vector<std::uint8_t>>& taken) {
  std::size_t at = 0;
  for (const auto& payload : taken) {
    const auto rest = stream.subspan(at);
    Packet::Command command = Packet::Command::None;
    const Packet::ReadResult alone = Packet::ReadPacket(rest, command);
    wffuzz::Check(static_cast<bool>(alone), "a packet the buffer took reads alone");
    wffuzz::Check(alone.data == payload, "a packet the buffer took has the payload of a lone read");
    at += Packet::HeaderSize + static_cast<std::size_t>(Packet::ReadLength(rest));
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  wffuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first bytes pick the chunk sizes (1 to 256 bytes each, cycled); the rest is the stream.
  const std::size_t cuts = size == 0 ? 0 : std::min<std::size_t>(data[0] % 16, size - 1);
  const std::span<const std::uint8_t> chunkSizes(data + (size == 0 ? 0 : 1), cuts);
  const std::span<const std::uint8_t> stream(data + (size == 0 ? 0 : 1 + cuts), size == 0 ? 0 : size - 1 - cuts);

  ReceiveBuffer buffer;
  std::vector<std::vector<std::uint8_t>> taken;
  std::size_t at = 0;
  std::size_t chunk = 0;
  bool broken = false;
  while (at < stream.size()) {
    const std::span<std::uint8_t> room = buffer.FreeSpace();
    wffuzz::Check(!room.empty(), "a buffer waiting for more bytes has room for them");
    const std::size_t want = chunkSizes.empty() ? room.size() : std::size_t{chunkSizes[chunk++ % chunkSizes.size()]} + 1;
    const std::size_t count = std::min({want, room.size(), stream.size() - at});
    std::copy_n(stream.begin() + static_cast<std::ptrdiff_t>(at), count, room.begin());
    buffer.Commit(count);
    at += count;
    while (true) {
      Packet::Command command = Packet::Command::None;
      std::vector<std::uint8_t> payload;
      const ReceiveBuffer::Status status = buffer.Next(command, payload);
      if (status == ReceiveBuffer::Status::NeedMore) break;
      if (status == ReceiveBuffer::Status::Error) {
        wffuzz::Check(!buffer.LastError().empty(), "a broken stream says why");
        broken = true;
        break;
      }
      wffuzz::Check(!broken, "a broken stream gives no more packets");
      wffuzz::Check(payload.size() <= Packet::MaxInflatedSize, "a payload stays within the inflation limit");
      taken.push_back(std::move(payload));
    }
    if (broken) break;
    wffuzz::Check(buffer.Pending() <= Packet::BufferSize, "the buffer holds no more than its size");
  }
  if (broken) {
    Packet::Command command = Packet::Command::None;
    std::vector<std::uint8_t> payload;
    wffuzz::Check(buffer.Next(command, payload) == ReceiveBuffer::Status::Error, "a broken stream stays broken");
  }
  CheckPacketsOfStream(stream, taken);

  // Whatever payload a packet carried, packing it again and reading it back gives it whole.
  for (const auto& payload : taken) {
    for (const auto compression : {Packet::Compression::Compression, Packet::Compression::NonCompression}) {
      const std::vector<std::uint8_t> bytes = Packet::MakePacket(Packet::Command::Ping, compression, payload);
      if (bytes.empty()) continue;  // too large to travel
      Packet::Command command = Packet::Command::None;
      const Packet::ReadResult back = Packet::ReadPacket(bytes, command);
      wffuzz::Check(back && back.data == payload && command == Packet::Command::Ping, "a packed payload reads back");
    }
  }
  return 0;
}
