/*
 * Received bytes lie between iBegin and iEnd of a fixed array. A reader calls Next until it
 * returns NeedMore, then reads into FreeSpace and reports the count through Commit. When Next
 * fails, the reason stays in lastError and every later Next returns Error until Clear.
 */
#include "net/ReceiveBuffer.h"

#include <fmt/format.h>

#include <algorithm>
#include <cassert>

std::span<std::uint8_t> ReceiveBuffer::FreeSpace() {
  // Sliding the pending bytes to the front invalidates nothing but earlier FreeSpace spans; the
  // copy may overlap, which is fine moving forward to a lower address.
  if (iBegin > 0) {
    std::copy(bytes.begin() + static_cast<std::ptrdiff_t>(iBegin), bytes.begin() + static_cast<std::ptrdiff_t>(iEnd),
              bytes.begin());
    iEnd -= iBegin;
    iBegin = 0;
  }
  return std::span<std::uint8_t>(bytes).subspan(iEnd);
}

void ReceiveBuffer::Commit(std::size_t count) {
  assert(count <= bytes.size() - iEnd);
  iEnd += std::min(count, bytes.size() - iEnd);
}

ReceiveBuffer::Status ReceiveBuffer::Next(Packet::Command& command, std::vector<std::uint8_t>& payload) {
  if (!lastError.empty()) return Status::Error;
  const auto pending = std::span<const std::uint8_t>(bytes).subspan(iBegin, iEnd - iBegin);
  if (pending.size() < Packet::HeaderSize) return Status::NeedMore;
  const std::optional<std::size_t> length = Packet::ReadLength(pending, lastError);
  if (!length) return Status::Error;
  const std::size_t size = Packet::HeaderSize + *length;
  // A length of 8186 makes 8193 bytes, which could never fit: without this test Next would ask for
  // more forever.
  if (size > Packet::BufferSize) {
    lastError = fmt::format("packet of {} bytes is larger than the {}-byte receive buffer", size, Packet::BufferSize);
    return Status::Error;
  }
  if (pending.size() < size) return Status::NeedMore;
  if (!Packet::ReadPacket(pending.first(size), command, payload, lastError)) return Status::Error;
  iBegin += size;
  if (iBegin == iEnd) iBegin = iEnd = 0;
  return Status::Packet;
}

void ReceiveBuffer::Clear() {
  iBegin = iEnd = 0;
  lastError.clear();
}
