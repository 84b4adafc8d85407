#include "net/Packet.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "net/RawDeflate.h"

namespace {

constexpr std::size_t kCompressionOffset = Packet::packet_t::command;
constexpr std::size_t kLengthOffset = kCompressionOffset + Packet::packet_t::compression;

bool IsDigit(std::uint8_t c) { return c >= '0' && c <= '9'; }

// Inserts the group separators into the integer part of a fixed-point number text.
std::string GroupThousands(std::string_view fixed) {
  std::string out;
  std::size_t start = 0;
  if (!fixed.empty() && fixed[0] == '-') {
    out += '-';
    start = 1;
  }
  const std::size_t point = fixed.find('.');
  const std::size_t end = point == std::string_view::npos ? fixed.size() : point;
  for (std::size_t i = start; i < end; ++i) {
    if (i > start && (end - i) % 3 == 0) out += ',';
    out += fixed[i];
  }
  out += fixed.substr(end);
  return out;
}

// The five length characters of the header at the start of `buffer` made printable for a log line.
std::string DescribeLengthField(std::span<const std::uint8_t> buffer) {
  std::string out;
  for (std::size_t i = kLengthOffset; i < Packet::HeaderSize && i < buffer.size(); ++i) {
    const std::uint8_t c = buffer[i];
    if (c >= 0x20 && c < 0x7f && c != '\\') {
      out += static_cast<char>(c);
    } else {
      out += fmt::format("\\x{:02x}", c);
    }
  }
  return out;
}

}  // namespace

std::vector<std::uint8_t> Packet::MakePacket(Command command, Compression compression,
                                             std::span<const std::uint8_t> data) {
  // An empty payload is never compressed: raw deflate of nothing is still a few bytes.
  const auto flag = data.empty() ? Compression::NonCompression : compression;
  if (flag == Compression::Compression) {
    if (data.size() > MaxInflatedSize) return {};
    // Deflated into the thread's own buffer and copied once, into the packet.
    const std::optional<std::span<const std::uint8_t>> deflated = RawDeflate::CompressInPlace(data);
    if (!deflated) return {};
    data = *deflated;
  }
  if (data.size() > MaxPayloadSize) return {};

  // The payload fits five digits: MaxPayloadSize has four.
  char length[packet_t::length];
  const auto written = fmt::format_to_n(length, packet_t::length, "{:<5}", data.size());
  (void)written;
  std::vector<std::uint8_t> bytes(HeaderSize + data.size());
  bytes[0] = static_cast<std::uint8_t>(command);
  bytes[1] = static_cast<std::uint8_t>(flag);
  std::copy(length, length + packet_t::length, bytes.begin() + kLengthOffset);
  std::copy(data.begin(), data.end(), bytes.begin() + HeaderSize);
  return bytes;
}

int Packet::ReadLength(std::span<const std::uint8_t> buffer) {
  if (buffer.size() < HeaderSize) return -1;
  const auto field = buffer.subspan(kLengthOffset, packet_t::length);
  std::size_t i = 0;
  while (i < field.size() && field[i] == ' ') ++i;
  if (i == field.size() || !IsDigit(field[i])) return -1;
  int value = 0;
  for (; i < field.size() && IsDigit(field[i]); ++i) value = value * 10 + (field[i] - '0');
  while (i < field.size() && field[i] == ' ') ++i;
  return i == field.size() ? value : -1;
}

std::optional<std::size_t> Packet::ReadLength(std::span<const std::uint8_t> buffer, std::string& error) {
  const int length = ReadLength(buffer);
  if (length < 0) {
    error = fmt::format("packet length field '{}' is not a decimal number", DescribeLengthField(buffer));
    return std::nullopt;
  }
  return static_cast<std::size_t>(length);
}

Packet::ReadResult Packet::ReadPacket(std::span<const std::uint8_t> buffer, Command& command) {
  ReadResult result;
  // A failed read leaves its reason in result.error, which is what the result's truth reads.
  static_cast<void>(ReadPacket(buffer, command, result.data, result.error));
  return result;
}

bool Packet::ReadPacket(std::span<const std::uint8_t> buffer, Command& command, std::vector<std::uint8_t>& data,
                        std::string& error) {
  if (ReadPayload(buffer, command, data, error)) return true;
  data.clear();
  return false;
}

bool Packet::ReadPayload(std::span<const std::uint8_t> buffer, Command& command, std::vector<std::uint8_t>& data,
                         std::string& error) {
  // `data` keeps its bytes until the payload is known: a buffer reused for packet after packet
  // is inflated into without being filled again.
  if (buffer.size() < HeaderSize) {
    error = fmt::format("packet header is cut short: {} of {} bytes", buffer.size(), HeaderSize);
    return false;
  }
  command = static_cast<Command>(buffer[0]);
  const std::optional<std::size_t> length = ReadLength(buffer, error);
  if (!length) return false;
  const std::size_t size = *length;
  if (size > buffer.size() - HeaderSize) {
    error = fmt::format("packet payload of {} bytes reaches past the {} bytes after the header", size,
                        buffer.size() - HeaderSize);
    return false;
  }
  const auto payload = buffer.subspan(HeaderSize, size);
  // Only a compression byte of exactly 0 means compressed; any other value is "as is".
  if (buffer[kCompressionOffset] != static_cast<std::uint8_t>(Compression::Compression)) {
    data.assign(payload.begin(), payload.end());
    return true;
  }
  if (payload.empty()) {  // nothing was compressed, so nothing inflates
    data.clear();
    return true;
  }
  if (!RawDeflate::Inflate(payload, MaxInflatedSize, data, error)) {
    error = "compressed packet payload " + error;
    return false;
  }
  return true;
}

std::string Packet::MakeFormat(int digit) { return "{0,-" + std::to_string(digit) + "}"; }

std::string Packet::MakeString(double value, int digit) {
  std::string text;
  if (std::isnan(value)) {
    text = "NaN";
  } else if (std::isinf(value)) {
    text = value > 0 ? "Infinity" : "-Infinity";
  } else {
    // The fixed-point formatter rounds an exact half to even; the number format rounds it away
    // from zero. Exact halves at the third decimal are the fractions 1/8, 3/8, 5/8 and 7/8.
    const double magnitude = std::fabs(value);
    const double eighths = (magnitude - std::floor(magnitude)) * 8;
    if (eighths == std::floor(eighths) && static_cast<long long>(eighths) % 2 == 1) {
      value = std::nextafter(value, value > 0 ? HUGE_VAL : -HUGE_VAL);
    }
    text = GroupThousands(fmt::format("{:.2f}", value));
  }
  if (digit <= 0) return {};
  if (text.size() > static_cast<std::size_t>(digit)) text.resize(static_cast<std::size_t>(digit));
  return text;
}
