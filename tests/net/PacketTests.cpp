/*
 * Checks the packet format from both sides: bytes from Packet::MakePacket are compared with
 * hand-built ones, and hand-built buffers are fed to Packet::ReadPacket. A packet is a command
 * byte, a flag byte, a five-character decimal length and the payload, which is raw deflate when
 * the flag is 0. The zlib reference functions take the far side of the codec, so a mistake shared
 * by both directions of RawDeflate would still show. Several tests pass one output buffer through
 * many calls, because RawDeflate reuses its stream and buffers on a thread.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "framework/localization/CompositeFormat.h"
#include "net/Packet.h"
#include "net/RawDeflate.h"
#include "tests/net/ZlibReference.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Command = Packet::Command;
using Compression = Packet::Compression;

// Takes a string_view, so a literal arrives without its terminating zero and a payload has exactly
// the characters written.
Bytes B(std::string_view text) { return Bytes(text.begin(), text.end()); }
// The first argument is taken by value and extended, so a caller's own vector stays as it was and
// can be used again in a later case.
Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
// The length text is copied as given, neither padded nor checked: callers pass exactly five
// characters, which lets the malformed cases put anything there. Text with zero bytes cannot come
// in through a plain literal, since the string_view would end at the first zero.
Bytes Header(std::uint8_t command, std::uint8_t flag, std::string_view length) {
  return Concat({command, flag}, B(length));
}
// Repeats a nine-character text, with i % 9 keeping the index off the literal's terminator. The
// short period makes the data shrink strongly under deflate, and the content depends on the size
// alone.
Bytes Repetitive(std::size_t size) {
  Bytes data(size);
  for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<std::uint8_t>("wallfall "[i % 9]);
  return data;
}
// The fixed seed gives the same bytes on every run, so a size that fits or does not fit in a
// packet stays that way. Each byte is the low eight bits of one generator output.
Bytes Noise(std::size_t size) {
  std::mt19937 random(7);
  Bytes data(size);
  for (auto& b : data) b = static_cast<std::uint8_t>(random());
  return data;
}

// Compares whole packets, so a stray byte or wrong padding fails as well. The empty login asks for
// compression yet must come out with flag 1 and length 0. The largest case has 8185 payload bytes,
// which with the 7 header bytes makes 8192.
TEST(PacketMakeTest, HeaderIsCommandFlagAndLeftAlignedDecimalLength) {
  const Bytes twelve = B("abcdefghijkl");
  struct Case {
    const char* name;
    Command command;
    Compression compression;
    Bytes data;
    Bytes expected;
  } cases[] = {
      {"empty ping", Command::Ping, Compression::NonCompression, {}, {5, 1, '0', ' ', ' ', ' ', ' '}},
      {"empty payload is never compressed", Command::Req_Login, Compression::Compression, {}, Header(1, 1, "0    ")},
      {"12 bytes as is", Command::Req_Login, Compression::NonCompression, twelve,
       Concat(Header(1, 1, "12   "), twelve)},
      {"other flag values are written unchanged", Command::Res_Logout, static_cast<Compression>(7), twelve,
       Concat(Header(4, 7, "12   "), twelve)},
      {"largest payload fills the receive buffer", Command::Ping, Compression::NonCompression, Bytes(8185, 'x'),
       Concat(Header(5, 1, "8185 "), Bytes(8185, 'x'))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Packet::MakePacket(c.command, c.compression, c.data), c.expected);
  }
}

// Reads the compressed packet back twice: first with the zlib reference, which proves the payload
// is raw deflate, then with ReadPacket, which proves the two halves of Packet agree.
TEST(PacketMakeTest, CompressedPayloadIsRawDeflateAndLengthCountsItsBytes) {
  const Bytes data = Repetitive(3000);
  const Bytes packet = Packet::MakePacket(Command::Res_Login, Compression::Compression, data);
  ASSERT_GT(packet.size(), Packet::HeaderSize);
  EXPECT_EQ(packet[0], 2);
  EXPECT_EQ(packet[1], 0);
  // The payload starts after 1 command byte, 1 flag byte and 5 length characters. The length field
  // has to match this part alone, without the header and after compression.
  const Bytes payload(packet.begin() + 7, packet.end());
  EXPECT_LT(payload.size(), data.size());
  EXPECT_EQ(Packet::ReadLength(packet), static_cast<int>(payload.size()));
  // An independent raw inflater (no zlib or gzip wrapping) reads the payload back.
  EXPECT_EQ(wftest::ReferenceInflate(payload), data);

  // Starts from a command other than the expected one, so the check below passes only if
  // ReadPacket writes it.
  Command command = Command::None;
  const Packet::ReadResult read = Packet::ReadPacket(packet, command);
  ASSERT_TRUE(read) << read.error;
  EXPECT_EQ(command, Command::Res_Login);
  EXPECT_EQ(read.data, data);
}

// An empty vector is how MakePacket refuses. 8186 bytes as is would make a packet of 8193, one
// more than the receive buffer holds.
TEST(PacketMakeTest, PayloadsNoPeerCouldReceiveGiveNoBytes) {
  EXPECT_TRUE(Packet::MakePacket(Command::Ping, Compression::NonCompression, Bytes(8186, 'x')).empty());
  // Noise does not shrink under deflate, so it still does not fit once compressed.
  EXPECT_TRUE(Packet::MakePacket(Command::Ping, Compression::Compression, Noise(9000)).empty());
  // Zeros shrink to far less than a packet's room, so size on the wire cannot be the reason here:
  // the payload is refused because a reader would stop at MaxInflatedSize while inflating it.
  EXPECT_TRUE(Packet::MakePacket(Command::Ping, Compression::Compression, Bytes(Packet::MaxInflatedSize + 1, 0)).empty());
  // The same size that shrinks does fit.
  EXPECT_FALSE(Packet::MakePacket(Command::Ping, Compression::Compression, Repetitive(9000)).empty());
}

// ReadLength parses the field without asking whether that many bytes follow, so 99999 is a valid
// result even though no buffer of that size is there. Comparing the length with the buffer is left
// to ReadPacket.
TEST(PacketReadTest, LengthFieldReadsWithSpacesOnEitherSide) {
  const struct {
    const char* field;
    int length;
  } cases[] = {{"12   ", 12}, {"   12", 12}, {" 12  ", 12}, {"00012", 12}, {"0    ", 0}, {"99999", 99999}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    EXPECT_EQ(Packet::ReadLength(Header(5, 1, c.field)), c.length);
  }
  const Bytes packet = Concat(Header(5, 1, "   12"), B("abcdefghijkl"));
  Command command = Command::None;
  const Packet::ReadResult read = Packet::ReadPacket(packet, command);
  ASSERT_TRUE(read) << read.error;
  EXPECT_EQ(read.data, B("abcdefghijkl"));
}

// The payload 9, 8, 7 must come back untouched for flags other than 0. A reader that tested for
// flag 1 instead of 0 would try to inflate it for 7 and 255.
TEST(PacketReadTest, OnlyFlagZeroMeansCompressed) {
  for (const std::uint8_t flag : {1, 7, 255}) {
    SCOPED_TRACE(static_cast<int>(flag));
    Command command = Command::None;
    const Packet::ReadResult read = Packet::ReadPacket(Concat(Header(5, flag, "3    "), {9, 8, 7}), command);
    ASSERT_TRUE(read) << read.error;
    EXPECT_EQ(read.data, (Bytes{9, 8, 7}));
    EXPECT_EQ(command, Command::Ping);
  }
}

// Level 9 output need not match what the client's own encoder writes, so the reader has to accept
// the format and not one particular encoding.
TEST(PacketReadTest, ReadsAPacketDeflatedByAnotherEncoderAndIgnoresBytesAfterIt) {
  const Bytes data = Repetitive(500);
  const Bytes deflated = wftest::ReferenceDeflate(data, 9);
  const std::string length = std::to_string(deflated.size());
  // Pads the number on the right to five characters, so a two-digit size gets three spaces. The
  // subtraction is unsigned and needs a size of at most five digits.
  Bytes buffer = Concat(Header(3, 0, length + std::string(5 - length.size(), ' ')), deflated);
  // The bytes after the packet must not reach the inflater or the result; the length field alone
  // decides where the payload ends.
  buffer = Concat(buffer, B("left over from an earlier read"));
  Command command = Command::None;
  const Packet::ReadResult read = Packet::ReadPacket(buffer, command);
  ASSERT_TRUE(read) << read.error;
  EXPECT_EQ(command, Command::Req_Logout);
  EXPECT_EQ(read.data, data);
}

// Runs each broken buffer through both ReadPacket overloads and expects a failure with a telling
// message and no data. Errors are matched by a fragment, so the rest of the wording may change.
TEST(PacketReadTest, MalformedBytesGiveAClearErrorAndNoPayload) {
  const Bytes valid = wftest::ReferenceDeflate(Repetitive(2000));
  const Bytes cut(valid.begin(), valid.begin() + static_cast<std::ptrdiff_t>(valid.size() / 2));
  // One byte more than the limit, all zeros, which deflates to a small stream.
  const Bytes bomb = wftest::ReferenceDeflate(Bytes(Packet::MaxInflatedSize + 1, 0), 9);
  // The bomb has to fit in a packet, or the case would fail on its size and never reach the
  // inflation limit it is meant to test.
  ASSERT_LE(bomb.size(), Packet::MaxPayloadSize);
  // Wraps a payload in a header whose flag and length are correct, so that the deflate data is the
  // one thing wrong with the packet.
  const auto compressed = [](const Bytes& payload) {
    const std::string length = std::to_string(payload.size());
    return Concat(Header(5, 0, length + std::string(5 - length.size(), ' ')), payload);
  };
  const struct {
    const char* name;
    Bytes buffer;
    const char* error;
  } cases[] = {
      {"header cut short", {5, 1, '0', ' ', ' ', ' '}, "cut short"},
      {"letters", Header(5, 1, "1a   "), "'1a   ' is not a decimal number"},
      {"space inside the digits", Concat(Header(5, 1, "1 2  "), Bytes(12, 0)), "is not a decimal number"},
      {"sign", Concat(Header(5, 1, "+12  "), Bytes(12, 0)), "is not a decimal number"},
      {"negative", Header(5, 1, "-1   "), "is not a decimal number"},
      {"only spaces", Header(5, 1, "     "), "is not a decimal number"},
      {"raw bytes", Concat({5, 1}, {0xff, 0, 0, 0, 0}), "'\\xff\\x00\\x00\\x00\\x00' is not a decimal number"},
      {"length past the end", Concat(Header(5, 1, "12   "), Bytes(5, 0)), "reaches past the 5 bytes"},
      {"largest length, short buffer", Header(5, 1, "99999"), "reaches past"},
      {"not deflate data", compressed({0xff, 0xff, 0xff, 0xff}), "not valid deflate data"},
      {"deflate stream cut short", compressed(cut), "ends before its last block"},
      {"inflates past the limit", compressed(bomb), "inflates to more than 1048576 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Command command = Command::None;
    const Packet::ReadResult read = Packet::ReadPacket(c.buffer, command);
    EXPECT_FALSE(read);
    EXPECT_NE(read.error.find(c.error), std::string::npos) << read.error;
    EXPECT_TRUE(read.data.empty());
    // Into a buffer of the caller's that still holds the last payload: the same error, and
    // nothing of that payload left to take for this one.
    Bytes data = Repetitive(5000);
    // The overload that fills the caller's buffer must clear it on failure, here from 5000 old
    // bytes to none.
    std::string error;
    EXPECT_FALSE(Packet::ReadPacket(c.buffer, command, data, error));
    EXPECT_EQ(error, read.error);
    EXPECT_TRUE(data.empty());
  }
}

// The limit is inclusive: 40000 bytes inflate with a limit of 40000 and fail with 39999. The
// failed call also empties the output that the successful one had filled.
TEST(RawDeflateTest, InflatesExactlyUpToTheLimit) {
  const Bytes data = Repetitive(40000);
  const Bytes deflated = wftest::ReferenceDeflate(data);
  Bytes out;
  std::string error;
  EXPECT_TRUE(RawDeflate::Inflate(deflated, data.size(), out, error)) << error;
  EXPECT_EQ(out, data);
  EXPECT_FALSE(RawDeflate::Inflate(deflated, data.size() - 1, out, error));
  EXPECT_TRUE(out.empty());
  // The per-thread stream is reset between calls: a failed call leaves nothing behind.
  Bytes again;
  // Compressing straight after the failed inflate shows that the failure did not disturb the
  // encoder.
  ASSERT_TRUE(RawDeflate::Compress(data, again));
  EXPECT_EQ(wftest::ReferenceInflate(again), data);
}

// The order of sizes matters throughout: a small result after a big one exposes leftover bytes,
// and a big one after a small one exposes a buffer that did not grow again.
TEST(RawDeflateTest, ReusedBuffersGiveEachResultItsExactBytes) {
  // A large result, then a small one: the thread's buffers are reused and must not leak the
  // first one's bytes into the second.
  const Bytes big = Repetitive(200000);
  const Bytes small = {'a', 'b', 'c'};
  for (const Bytes* data : {&big, &small, &big}) {
    const Bytes deflated = wftest::ReferenceDeflate(*data);
    Bytes out;
    std::string error;
    ASSERT_TRUE(RawDeflate::Inflate(deflated, Packet::MaxInflatedSize, out, error)) << error;
    EXPECT_EQ(out, *data);
    Bytes again;
    ASSERT_TRUE(RawDeflate::Compress(*data, again));
    EXPECT_EQ(wftest::ReferenceInflate(again), *data);
  }
  // One output buffer passed again and again, as a reader of many packets does: each result
  // is exactly its own bytes, whether it is larger or smaller than the one before.
  const Bytes noise = Noise(3000);
  const Bytes medium = Repetitive(60000);
  Bytes out;
  for (const Bytes* data : {&big, &small, &medium, &noise, &medium, &big}) {
    std::string error;
    ASSERT_TRUE(RawDeflate::Inflate(wftest::ReferenceDeflate(*data), Packet::MaxInflatedSize, out, error)) << error;
    EXPECT_EQ(out, *data);
  }
  // The same check through whole packets, with out still holding the last result of the loop
  // above. Uncompressed, the 60000 bytes of medium exceed 8185 and are skipped, while small and
  // the 3000 bytes of noise travel both ways.
  for (const Bytes* data : {&medium, &small, &noise, &medium}) {
    for (const Compression compression : {Compression::Compression, Compression::NonCompression}) {
      const Bytes packet = Packet::MakePacket(Command::Ping, compression, *data);
      if (packet.empty()) continue;  // too large to travel as is
      Command command = Command::None;
      std::string error;
      ASSERT_TRUE(Packet::ReadPacket(packet, command, out, error)) << error;
      EXPECT_EQ(out, *data);
    }
  }
}

// A negative width in a composite format aligns to the left. The width is a minimum, so 12345 in a
// field of 3 comes out whole and is not cut.
TEST(PacketTextTest, MakeFormatGivesALeftAlignedField) {
  EXPECT_EQ(Packet::MakeFormat(5), "{0,-5}");
  EXPECT_EQ(Tallwick::Localization::FormatComposite(Packet::MakeFormat(5), {"12"}), "12   ");
  EXPECT_EQ(Tallwick::Localization::FormatComposite(Packet::MakeFormat(3), {"12345"}), "12345");
}

// The value is rounded to two decimals and grouped first, then cut to digit characters, with
// separators and the point counting too: 1234.5 becomes 1,234.50 and a limit of 4 leaves 1,23.
// Exact halves go away from zero, as 0.125 giving 0.13 shows; rounding to even would give 0.12.
TEST(PacketTextTest, MakeStringGroupsRoundsAndCuts) {
  const struct {
    double value;
    int digit;
    const char* text;
  } cases[] = {
      {1234.5, 10, "1,234.50"},   {1234567.891, 20, "1,234,567.89"}, {-1234.5, 10, "-1,234.50"},
      {0, 5, "0.00"},             {999.999, 10, "1,000.00"},         {0.125, 10, "0.13"},
      {-0.375, 10, "-0.38"},      {2.675, 10, "2.67"},  // 2.675 is stored just below the half
      {1234.5, 4, "1,23"},        {1234.5, 0, ""},                   {100, 10, "100.00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(Packet::MakeString(c.value, c.digit), c.text);
  }
}

}  // namespace
