/*
 * Feeds ReceiveBuffer the way a socket would, in chunks that ignore packet borders, and checks
 * which packets come out. Bytes go in through FreeSpace and Commit and leave through Next, which
 * is called until it stops returning a packet. The tests cover several packets in one read, one
 * packet over two reads, the shifting of leftover bytes to the front, and the error state that
 * lasts until Clear.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/ReceiveBuffer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Command = Packet::Command;
using Status = ReceiveBuffer::Status;

// Returns no bytes when the packet would be too large to receive, so tests that need an oversized
// one write its header by hand.
Bytes Make(Command command, const Bytes& data, Packet::Compression compression = Packet::Compression::NonCompression) {
  return Packet::MakePacket(command, compression, data);
}

// The receive buffer with the read of a socket played by Receive.
struct ReceiveBufferFixture : ::testing::Test {
  ReceiveBuffer buffer;

  // Copies count bytes starting at from, or the rest when count is left out. The offset must not
  // exceed the size, since the subtraction is unsigned.
  void Receive(const Bytes& bytes, std::size_t from = 0, std::size_t count = std::string::npos) {
    count = std::min(count, bytes.size() - from);
    const std::span<std::uint8_t> room = buffer.FreeSpace();
    // A failed ASSERT leaves Receive but not the test that called it, so the test would go on
    // without these bytes.
    ASSERT_LE(count, room.size());
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(from), count, room.begin());
    // The bytes become part of the stream here; until Commit they are merely written into the free
    // room.
    buffer.Commit(count);
  }
  // Every packet the buffer can give now, as "command:payload" texts.
  std::vector<std::string> Drain() {
    std::vector<std::string> out;
    Command command = Command::None;
    Bytes payload;
    // Ends on any status but Packet, so an empty list may mean an unfinished packet or an error.
    // Tests that care which one call Next themselves.
    while (buffer.Next(command, payload) == Status::Packet) {
      out.push_back(std::to_string(static_cast<int>(command)) + ":" + std::string(payload.begin(), payload.end()));
    }
    return out;
  }
};

// The middle packet is compressed and the last one has no payload, so the reader must step by each
// packet's length on the wire, and a bare 7-byte header must count as a packet.
TEST_F(ReceiveBufferFixture, PacketsThatArriveInOneReadAreAllTakenInOrder) {
  Bytes stream = Make(Command::Ping, {'a', 'b', 'c'});
  const Bytes second = Make(Command::Res_Login, Bytes(300, 'z'), Packet::Compression::Compression);
  const Bytes third = Make(Command::None, {});
  stream.insert(stream.end(), second.begin(), second.end());
  stream.insert(stream.end(), third.begin(), third.end());
  Receive(stream);
  EXPECT_EQ(Drain(), (std::vector<std::string>{"5:abc", "2:" + std::string(300, 'z'), "0:"}));
  EXPECT_EQ(buffer.Pending(), 0u);
}

// The packet is 12 bytes long, 7 of header and 5 of payload. A split at 7 leaves a complete header
// whose payload has not come yet, which must not pass for an empty packet.
TEST_F(ReceiveBufferFixture, APacketSplitOverReadsIsTakenOnceWhole) {
  const Bytes packet = Make(Command::Ping, {'h', 'e', 'l', 'l', 'o'});
  // Split inside the header, at its end and inside the payload.
  for (const std::size_t split : {1u, 4u, 7u, 9u}) {
    SCOPED_TRACE(split);
    buffer.Clear();
    Receive(packet, 0, split);
    EXPECT_TRUE(Drain().empty());
    Receive(packet, split);
    EXPECT_EQ(Drain(), (std::vector<std::string>{"5:hello"}));
  }
}

// The small packet takes 107 bytes, and with 8000 of the next one the buffer holds 8107 of 8192.
// The 85 bytes left cannot take the remaining 192. Once the small packet is taken and the rest
// moved to the front, exactly 8192 - 8000 = 192 bytes are free.
TEST_F(ReceiveBufferFixture, TheRestOfAReadMovesToTheFrontSoALargestPacketStillFits) {
  const Bytes small = Make(Command::Ping, Bytes(100, 's'));
  const Bytes largest = Make(Command::Res_Login, Bytes(Packet::MaxPayloadSize, 'L'));
  ASSERT_EQ(largest.size(), Packet::BufferSize);
  Receive(small);
  Receive(largest, 0, 8000);
  EXPECT_EQ(Drain().size(), 1u);
  EXPECT_EQ(buffer.FreeSpace().size(), Packet::BufferSize - 8000);
  Receive(largest, 8000);
  const auto packets = Drain();
  ASSERT_EQ(packets.size(), 1u);
  EXPECT_EQ(packets[0], "2:" + std::string(Packet::MaxPayloadSize, 'L'));
}

// The first case is a header alone: its length of 8186 plus 7 makes 8193, which can never fit, so
// the error must come at once and not after waiting for more bytes.
TEST_F(ReceiveBufferFixture, BrokenStreamStaysBrokenUntilCleared) {
  const struct {
    const char* name;
    Bytes bytes;
    const char* error;
  } cases[] = {
      {"larger than the buffer", {5, 1, '8', '1', '8', '6', ' '}, "packet of 8193 bytes is larger than the 8192-byte receive buffer"},
      {"length not a number", {5, 1, 'x', ' ', ' ', ' ', ' '}, "is not a decimal number"},
      {"bad deflate data", {5, 0, '2', ' ', ' ', ' ', ' ', 0xff, 0xff}, "not valid deflate data"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    buffer.Clear();
    Receive(c.bytes);
    Command command = Command::None;
    Bytes payload;
    EXPECT_EQ(buffer.Next(command, payload), Status::Error);
    EXPECT_NE(buffer.LastError().find(c.error), std::string::npos) << buffer.LastError();
    // A good packet after the break is not read: there is no telling where it starts.
    Receive(Make(Command::Ping, {'k'}));
    EXPECT_EQ(buffer.Next(command, payload), Status::Error);
  }
  // Clear drops the error together with the bytes behind it, and the same packet that was refused
  // before is now read.
  buffer.Clear();
  Receive(Make(Command::Ping, {'k'}));
  EXPECT_EQ(Drain(), (std::vector<std::string>{"5:k"}));
}

}  // namespace
