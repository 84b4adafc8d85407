#pragma once
/// The network client's demonstration, reached with `--demo net [--server HOST:PORT]`: a panel
/// that connects to a packet server, sends typed texts (compressed or not) and shows every
/// packet that comes back, the connection state and the client's counters.

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/scene/Component.h"
#include "engine/scene/World.h"
#include "net/NetworkManager.h"

namespace eng {
class InputField;
class Label;
class Toggle;
}  // namespace eng

/// Reads "HOST:PORT" ("127.0.0.1:7703", "localhost:7703", "[::1]:7703"); false with the reason
/// in `error` for anything else or a port outside 1 to 65535.
[[nodiscard]] bool ParseServerAddress(std::string_view text, std::string& host, std::int32_t& port, std::string& error);
/// The server that the next demonstration scene connects to (default 127.0.0.1:7703).
void SetNetDemoServer(std::string host, std::int32_t port);
/// Builds the demonstration scene (registered as "demo-net").
void BuildNetDemo(eng::World& w);

/// The panel's behaviour. Every button is a public operation, so that the panel can be driven
/// headless; an input script reaches the buttons by their handlers (BtnConnect, BtnDisconnect,
/// BtnSend, BtnBurst, BtnShutdown), the text by the field "inputNetText" and the compression by
/// the toggle "ToggleCompressed".
class NetDemo : public eng::Component {
 public:
  /// Packet lines the panel shows, newest first.
  static constexpr std::size_t kShownPackets = 12;

  std::string address = "127.0.0.1";  // = 127.0.0.1  // the server, set from --server
  std::int32_t port = 7703;           // = 7703
  eng::Ref<eng::Label> txtServer, txtState, txtCounters;
  std::vector<eng::Ref<eng::Label>> ltPacketLines;  // kShownPackets labels, top one first
  eng::Ref<eng::InputField> inputText;
  eng::Ref<eng::Toggle> toggleCompressed;

  /// Connects to the server (the panel does so by itself on its first frame).
  void BtnConnect();
  /// Disconnects once the queued packets are out.
  void BtnDisconnect();
  /// Sends the typed text as a Req_Login packet, compressed when the toggle is on.
  void BtnSend();
  /// Asks the server for a burst of 100 packets.
  void BtnBurst();
  /// Asks the server to send Shutdown, which ends the connection.
  void BtnShutdown();

  /// Every packet line received so far, newest last (what the panel shows the end of).
  const std::deque<std::string>& PacketLines() const { return ltLines; }
  /// The line the panel shows for a packet: "#7 Ping, 9 bytes: burst 3 of 100".
  static std::string PacketLine(std::uint64_t number, Packet::Command command, const std::vector<std::uint8_t>& data);

  void OnFirstFrame() override;
  void OnStep() override;
  void OnDestroy() override;

 private:
  void OnPacket(Packet::Command command, const std::vector<std::uint8_t>& data);
  bool SendText(std::string_view text, Packet::Compression compression);
  void ShowPackets();

  std::deque<std::string> ltLines;
  std::uint64_t iPackets = 0;
  bool bHandlerAdded = false;
};
