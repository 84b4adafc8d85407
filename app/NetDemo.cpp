/*
 * Builds a panel that connects to a packet server and lists what comes back. BuildNetDemo lays out
 * the scene, copies g_host and g_port into a NetDemo component and ties the buttons to its
 * methods. On the first frame the component registers OnPacket with the NetworkManager and
 * connects. From then on packets are pushed to it and become text lines in ltLines, which
 * ShowPackets copies into the labels, while OnStep polls the manager for its state and counters.
 * SetNetDemoServer has to run before the scene is built, and OnDestroy takes the handler off
 * again.
 */
#include "app/NetDemo.h"

#include <fmt/format.h>

#include <charconv>

#include "engine/core/Log.h"
#include "engine/core/Wired.h"

#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"

namespace {

std::string g_host = "127.0.0.1";
std::int32_t g_port = 7703;

// Lines kept for PacketLines; the panel shows the last kShownPackets of them.
constexpr std::size_t kKeptLines = 1000;

// Gives null for a value that is none of the enumerators, and PacketLine then prints the number
// instead. With no default label, compilers can warn when a new command is missing here.
const char* CommandName(Packet::Command command) {
  switch (command) {
    case Packet::Command::None: return "None";
    case Packet::Command::Req_Login: return "Req_Login";
    case Packet::Command::Res_Login: return "Res_Login";
    case Packet::Command::Req_Logout: return "Req_Logout";
    case Packet::Command::Res_Logout: return "Res_Logout";
    case Packet::Command::Ping: return "Ping";
    case Packet::Command::Shutdown: return "Shutdown";
  }
  return nullptr;
}

// The result must not be null, because OnStep appends it to a std::string; hence "?" for a value
// outside the enumeration.
const char* StateName(NetworkManager::ConnectionState state) {
  switch (state) {
    case NetworkManager::ConnectionState::Idle: return "not connected";
    case NetworkManager::ConnectionState::Connecting: return "connecting";
    case NetworkManager::ConnectionState::Connected: return "connected";
  }
  return "?";
}

// Labels share the anchor {0.5, 1} with the buttons and the input field, so all of the panel's y
// offsets are negative, from -70 for the title down to the packet lines.
eng::Label* Text(eng::World& w, eng::Object* parent, const std::string& name, const std::string& text, eng::Vec2 at,
                 eng::Vec2 size, float fontSize, eng::TextAnchor alignment = eng::TextAnchor::MiddleCenter) {
  auto* label = eng::CreateUiElement(w, parent, name, {0.5f, 1}, at, size)->AddComponent<eng::Label>();
  label->text = text;
  label->fontSize = fontSize;
  label->alignment = alignment;
  label->color = eng::Color::Hex(0xECEFF1);
  label->raycastTarget = false;
  return label;
}

eng::Button* AddButton(eng::World& w, eng::Object* parent, const std::string& handler, const std::string& caption,
                       eng::Vec2 at, eng::Vec2 size, eng::Color color, eng::Ref<NetDemo> demo, void (NetDemo::*fn)()) {
  eng::Object* o = eng::CreateUiElement(w, parent, handler, {0.5f, 1}, at, size);
  o->AddComponent<eng::Image>()->color = color;
  auto* button = o->AddComponent<eng::Button>();
  button->handler = handler;
  // The listener keeps a Ref and looks the component up at each click, so a click after the
  // component is gone does nothing. A captured raw pointer would dangle.
  button->onClick.AddListener([demo, fn] {
    if (NetDemo* d = demo.Get()) (d->*fn)();
  });
  auto* label = eng::CreateUiElement(w, o, "Caption", {0.5f, 0.5f}, {0, 0}, size)->AddComponent<eng::Label>();
  label->text = caption;
  label->fontSize = 34;
  label->alignment = eng::TextAnchor::MiddleCenter;
  label->color = eng::Color::Hex(0xFFFFFF);
  // The caption is as large as its button, so it must not take the presses meant for the button.
  label->raycastTarget = false;
  return button;
}

}  // namespace

// Writes host and port only after every check has passed; on failure the caller's values stay as
// they were and only error changes.
bool ParseServerAddress(std::string_view text, std::string& host, std::int32_t& port, std::string& error) {
  std::string_view hostPart;
  std::string_view portPart;
  if (text.starts_with('[')) {
    const std::size_t close = text.find("]:");
    if (close == std::string_view::npos) {
      error = fmt::format("'{}' is not HOST:PORT (an IPv6 address goes in brackets: [::1]:7703)", text);
      return false;
    }
    // For "[::1]:7703" close is 4, so the host is the 3 characters from index 1, "::1", and the
    // port text starts at index 6, "7703".
    hostPart = text.substr(1, close - 1);
    portPart = text.substr(close + 2);
  } else {
    const std::size_t colon = text.rfind(':');
    // Exactly one colon is allowed. In "::1:7703" the first is at 0 and the last at 3, so it is
    // refused: without brackets nothing tells where the address ends.
    if (colon == std::string_view::npos || text.find(':') != colon) {
      error = fmt::format("'{}' is not HOST:PORT, e.g. 127.0.0.1:7703", text);
      return false;
    }
    hostPart = text.substr(0, colon);
    portPart = text.substr(colon + 1);
  }
  int value = 0;
  const auto [end, ec] = std::from_chars(portPart.data(), portPart.data() + portPart.size(), value);
  // from_chars stops at the first character that is not part of the number, so end must be the end
  // of the text: "7703x" is refused. A number too large for int sets ec, while "0", "-1" and
  // "65536" parse and fail the range check.
  if (hostPart.empty() || portPart.empty() || ec != std::errc() || end != portPart.data() + portPart.size() ||
      value < 1 || value > 65535) {
    error = fmt::format("'{}' is not HOST:PORT with a port from 1 to 65535, e.g. 127.0.0.1:7703", text);
    return false;
  }
  host = std::string(hostPart);
  port = value;
  return true;
}

// A panel that is already built keeps its own copy, so a later call affects only the next one. The
// port range is not checked here; ParseServerAddress does that.
void SetNetDemoServer(std::string host, std::int32_t port) {
  g_host = std::move(host);
  g_port = port;
}

std::string NetDemo::PacketLine(std::uint64_t number, Packet::Command command, const std::vector<std::uint8_t>& data) {
  constexpr std::size_t kShown = 40;
  std::string shown;
  for (std::size_t i = 0; i < data.size() && i < kShown; ++i) {
    const std::uint8_t c = data[i];
    // Anything but printable ASCII becomes a dot, so a line break or a zero byte in the payload
    // cannot split or cut the line.
    shown += c >= 0x20 && c < 0x7f ? static_cast<char>(c) : '.';
  }
  // The dots mark a cut, while the byte count below stays that of the whole payload: 41 bytes show
  // as 40 characters, "..." and "41 bytes".
  if (data.size() > kShown) shown += "...";
  const char* name = CommandName(command);
  const std::string commandText = name ? name : fmt::format("command {}", static_cast<int>(command));
  return fmt::format("#{} {}, {} bytes: {}", number, commandText, data.size(), shown);
}

void NetDemo::OnFirstFrame() {
  NetworkManager* manager = NetworkManager::Instance();
  if (!manager) return;
  // Registered before BtnConnect, so that no packet of the new connection can arrive without a
  // listener.
  manager->AddHandler(NetworkManager::PacketHandler::Of(this, &NetDemo::OnPacket));
  bHandlerAdded = true;
  // Written again although BuildNetDemo filled it, since address and port are public and may have
  // changed between the build and this frame.
  eng::Wired(txtServer.Get(), "the network panel's txtServer").text = fmt::format("server {}:{}", address, port);
  BtnConnect();
}

void NetDemo::OnDestroy() {
  // tests/app/NetDemoCheck.cmake matches this line.
  eng::Log::Info(fmt::format("net demo: {} packets received", iPackets));
  // The flag is false when OnFirstFrame never ran or found no manager, and then there is nothing
  // to remove. Otherwise the same object and method pair must be passed as in AddHandler, or the
  // manager would keep a handler bound to a destroyed component.
  if (bHandlerAdded && NetworkManager::CheckInstance()) {
    NetworkManager::Instance()->RemoveHandler(NetworkManager::PacketHandler::Of(this, &NetDemo::OnPacket));
  }
}

void NetDemo::BtnConnect() {
  NetworkManager* manager = NetworkManager::Instance();
  if (!manager) return;
  // Copied at each press, so a changed address or port counts from the next connect on.
  manager->address = address;
  manager->port = port;
  (void)manager->Connect();
}

void NetDemo::BtnDisconnect() {
  if (NetworkManager* manager = NetworkManager::Instance()) manager->Disconnect();
}

// Every text leaves as a Req_Login packet holding just its characters, with no terminator. False
// means there is no manager or SendPacket refused.
bool NetDemo::SendText(std::string_view text, Packet::Compression compression) {
  NetworkManager* manager = NetworkManager::Instance();
  if (!manager) return false;
  return manager->SendPacket(Packet::Command::Req_Login, compression, std::vector<std::uint8_t>(text.begin(), text.end()));
}

void NetDemo::BtnSend() {
  const eng::InputField* field = inputText.Get();
  const eng::Toggle* toggle = toggleCompressed.Get();
  // A missing field sends an empty text, and a missing toggle sends it uncompressed.
  const std::string text = field ? field->Text() : std::string();
  (void)SendText(text, toggle && toggle->IsOn() ? Packet::Compression::Compression : Packet::Compression::NonCompression);
}

void NetDemo::BtnBurst() { (void)SendText("burst 100", Packet::Compression::NonCompression); }

void NetDemo::BtnShutdown() { (void)SendText("shutdown", Packet::Compression::NonCompression); }

void NetDemo::OnPacket(Packet::Command command, const std::vector<std::uint8_t>& data) {
  // The count is raised first, so the first packet is #1. It keeps rising when old lines are
  // dropped: after 1001 packets the deque holds #2 to #1001.
  ltLines.push_back(PacketLine(++iPackets, command, data));
  eng::Log::Debug("net demo: " + ltLines.back());
  if (ltLines.size() > kKeptLines) ltLines.pop_front();
  ShowPackets();
}

void NetDemo::ShowPackets() {
  for (std::size_t i = 0; i < ltPacketLines.size(); ++i) {
    eng::Label& label = eng::Wired(ltPacketLines[i].Get(), "a packet line of the network panel");
    // Label 0 gets the newest line. With 3 lines, labels 0, 1 and 2 show indexes 2, 1 and 0, and
    // the rest are cleared. The size test comes first, as the unsigned subtraction would wrap for
    // a larger i.
    label.text = i < ltLines.size() ? ltLines[ltLines.size() - 1 - i] : std::string();
  }
}

void NetDemo::OnStep() {
  const NetworkManager* manager = NetworkManager::CheckInstance() ? NetworkManager::Instance() : nullptr;
  if (!manager) return;
  const std::string remote = manager->Remote();
  const auto state = manager->State();
  // The remote address is added only when the state is not Idle and the address is known, which
  // avoids empty brackets.
  eng::Wired(txtState.Get(), "the network panel's txtState").text =
      state == NetworkManager::ConnectionState::Idle || remote.empty()
          ? std::string("state: ") + StateName(state)
          : fmt::format("state: {} ({})", StateName(state), remote);
  const NetworkManager::Counters c = manager->GetCounters();
  eng::Wired(txtCounters.Get(), "the network panel's txtCounters").text = fmt::format(
      "received {} packets, {} bytes\nsent {} packets, {} bytes\nwaiting: {} for the main thread, {} to send\nreading "
      "paused {} times (most waiting: {})\npayloads read into new memory: {}",
      c.iPacketsReceived, c.iBytesReceived, c.iPacketsSent, c.iBytesSent, c.iReceiveQueue, c.iSendQueue,
      c.iReadPauses, c.iReceiveQueuePeak, c.iPayloadAllocations);
}

void BuildNetDemo(eng::World& w) {
  eng::Object* cameraObject = w.CreateObject("Main Camera");
  cameraObject->SetTag("MainCamera");
  auto* camera = cameraObject->AddComponent<eng::Camera>();
  camera->SetClearFlags(eng::CameraClearFlags::SolidColor);
  camera->SetBackgroundColor(eng::Color::Hex(0x263238));

  eng::Object* canvas = w.CreateObject("Canvas");
  canvas->SetLayer(eng::World::NameToLayer("UI"));
  canvas->AddComponent<eng::CanvasScaler>();
  canvas->AddComponent<eng::Canvas>();
  auto* demo = canvas->AddComponent<NetDemo>();
  demo->address = g_host;
  demo->port = g_port;
  const eng::Ref<NetDemo> ref = demo;

  Text(w, canvas, "Title", "Network client", {0, -70}, {700, 70}, 54);
  demo->txtServer = Text(w, canvas, "Server", fmt::format("server {}:{}", g_host, g_port), {0, -135}, {700, 44}, 32);
  demo->txtState = Text(w, canvas, "State", "state: not connected", {0, -185}, {700, 44}, 34);

  const eng::Color blue = eng::Color::Hex(0x1E88E5);
  const eng::Color grey = eng::Color::Hex(0x546E7A);
  // The centres are 350 apart and each button is 320 wide, which leaves a gap of 30 and makes the
  // pair as wide as the 670 of the input field.
  AddButton(w, canvas, "BtnConnect", "Connect", {-175, -270}, {320, 84}, blue, ref, &NetDemo::BtnConnect);
  AddButton(w, canvas, "BtnDisconnect", "Disconnect", {175, -270}, {320, 84}, grey, ref, &NetDemo::BtnDisconnect);

  eng::Object* fieldObject = eng::CreateUiElement(w, canvas, "inputNetText", {0.5f, 1}, {0, -380}, {670, 84});
  fieldObject->AddComponent<eng::Image>()->color = eng::Color::Hex(0xECEFF1);
  auto* field = fieldObject->AddComponent<eng::InputField>();
  field->fieldName = "inputNetText";
  field->placeholder = "text to send";
  field->fontSize = 40;
  field->characterLimit = 200;
  demo->inputText = field;

  // The toggle: a box with a check mark, and its caption beside it.
  eng::Object* toggleObject = eng::CreateUiElement(w, canvas, "ToggleCompressed", {0.5f, 1}, {-300, -485}, {70, 70});
  toggleObject->AddComponent<eng::Image>()->color = eng::Color::Hex(0xECEFF1);
  eng::Object* check = eng::CreateUiElement(w, toggleObject, "Check", {0.5f, 0.5f}, {0, 0}, {44, 44});
  auto* checkImage = check->AddComponent<eng::Image>();
  checkImage->color = eng::Color::Hex(0x43A047);
  checkImage->raycastTarget = false;
  auto* toggle = toggleObject->AddComponent<eng::Toggle>();
  toggle->handler = "ToggleCompressed";
  toggle->graphic = checkImage;
  toggle->SetIsOnWithoutNotify(false);
  demo->toggleCompressed = toggle;
  Text(w, canvas, "CompressedCaption", "compressed", {-130, -485}, {240, 60}, 34, eng::TextAnchor::MiddleLeft);
  AddButton(w, canvas, "BtnSend", "Send", {175, -485}, {320, 84}, blue, ref, &NetDemo::BtnSend);

  AddButton(w, canvas, "BtnBurst", "Burst of 100", {-175, -590}, {320, 84}, eng::Color::Hex(0x6D4C41), ref,
            &NetDemo::BtnBurst);
  AddButton(w, canvas, "BtnShutdown", "Server shutdown", {175, -590}, {320, 84}, eng::Color::Hex(0xC62828), ref,
            &NetDemo::BtnShutdown);

  // Empty until the first OnStep that finds a manager; the height has to hold the five lines
  // written there.
  demo->txtCounters = Text(w, canvas, "Counters", "", {0, -740}, {700, 170}, 30, eng::TextAnchor::MiddleLeft);
  Text(w, canvas, "ReceivedTitle", "Received, newest first", {0, -850}, {700, 44}, 34, eng::TextAnchor::MiddleLeft);
  // The order matters: ShowPackets takes index 0 as the top row. Rows are 36 high and 36 apart, so
  // they touch without overlapping, from -895 for the first to -1291 for the twelfth.
  for (std::size_t i = 0; i < NetDemo::kShownPackets; ++i) {
    demo->ltPacketLines.push_back(Text(w, canvas, fmt::format("Packet{}", i), "",
                                       {0, -895 - 36 * static_cast<float>(i)}, {700, 36}, 26,
                                       eng::TextAnchor::MiddleLeft));
  }
}
