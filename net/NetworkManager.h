#pragma once
/// The game's client for a game server: packets over a stream socket, received in a loop of
/// asynchronous reads and handed to the registered handlers on the main thread; and plain web
/// GET and POST requests whose answers are logged.

#include <fmt/format.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/core/Log.h"
#include "engine/routine/Routine.h"
#include "framework/localization/CompositeFormat.h"
#include "framework/utility/Action.h"
#include "framework/utility/Singleton.h"
#include "net/Packet.h"
#include "net/WebClient.h"

/// The network client, once per run and kept across scene loads.
///
/// Threads: socket work runs on one worker thread that the manager owns; the completion steps
/// (OnConnect, OnReceive, OnSend, OnDisconnect) run there and touch nothing but the socket, the
/// receive buffer, the log and the world's main-thread queue. Packet handlers always run on the
/// main thread, one queued routine per packet, in the order the packets arrived. Destroying the
/// manager closes the socket and joins the worker, so no completion outlives it.
class NetworkManager : public Tallwick::Utility::Singleton<NetworkManager> {
 public:
  /// Receives every packet but Shutdown: its command and its payload (already inflated).
  /// Handlers of a component are held weakly and do nothing once it is destroyed.
  using PacketHandler = Tallwick::Utility::Delegate<Packet::Command, const std::vector<std::uint8_t>&>;

  std::string address = "127.0.0.1";  // server address: an IP address or a host name
  std::int32_t port = 7703;           // server port

  NetworkManager();
  ~NetworkManager() override;

  /// Closes the socket and stops the worker; handlers queued for later frames are dropped.
  void OnDestroy() override;

  /// Begins an asynchronous connect to `address` and `port`; OnConnect then starts the read
  /// loop. Main thread. False (with an error line) for a port outside 0 to 65535; a connect
  /// while a connection is open or opening is skipped with a warning.
  bool Connect();
  /// True while a read is outstanding on a connected socket.
  bool IsConnected() const { return bReceiving.load(); }

  /// Adds a handler at the end of the list. Safe from any thread.
  void AddHandler(PacketHandler handler);
  /// Removes the last handler equal to `handler` (none: no change). Safe from any thread.
  void RemoveHandler(const PacketHandler& handler);

  /// Builds the packet and queues it for sending; packets go out whole and in call order. False
  /// (with an error line) when the payload does not fit into a packet. Safe from any thread;
  /// a packet queued while no connection is open is dropped with an error line.
  bool SendPacket(Packet::Command command, Packet::Compression compression, std::vector<std::uint8_t> data);
  /// Begins an asynchronous disconnect once the queued packets are out; the socket can connect
  /// again afterwards. The main thread then logs "disconnected from server". Safe from any thread.
  void Disconnect();

  /// GET `url`, blocking the calling thread for up to 30 seconds; logs the answer body. A
  /// failure (time-out, error status) is returned to the caller and not logged.
  [[nodiscard]] WebClient::Response SendWebGetPacket(const std::string& url);
  /// POST `data`, as ASCII with the content type "application/text", to `url`; blocks like
  /// SendWebGetPacket and logs the request and the answer body.
  [[nodiscard]] WebClient::Response SendWebPostPacket(const std::string& url, std::string_view data);

  /// Writes an information line: `format` with "{0}", "{1}", ... filled with `args`.
  template <class... Args>
  static void Log(std::string_view format, const Args&... args) {
    eng::Log::Info(Tallwick::Localization::FormatComposite(format, {fmt::format("{}", args)...}));
  }

 private:
  struct Io;

  // Worker thread: the steps of a connection.
  void BeginConnect(std::string host, std::uint16_t service);
  void OnConnect(const std::error_code& error, std::uint64_t connection);
  void BeginReceive(std::uint64_t connection);
  void OnReceive(const std::error_code& error, std::size_t count, std::uint64_t connection);
  void QueueSend(std::shared_ptr<const std::vector<std::uint8_t>> packet);
  void WriteFront(std::uint64_t connection);
  void OnSend(const std::error_code& error, std::size_t count, std::uint64_t connection);
  void RequestDisconnect();
  void CloseConnection();
  void OnDisconnect(const std::string& remote);
  void PostToMainThread(std::function<void(NetworkManager&)> work);
  void StopWorker();

  // Main thread.
  eng::Routine PacketHandlerOnMainThread(Packet::Command command, std::vector<std::uint8_t> data);
  eng::Routine UIOnMainThread();

  using HandlerList = std::vector<PacketHandler>;
  std::atomic<std::shared_ptr<const HandlerList>> packet_handlers{std::make_shared<const HandlerList>()};
  std::atomic<bool> bReceiving{false};
  std::unique_ptr<Io> io;  // the socket, the receive buffer and the worker
  std::atomic<eng::World*> objWorld{nullptr};  // whose main-thread queue takes the handlers (set by Connect)
  eng::Ref<NetworkManager> self;   // checked by queued work: the manager may be gone by then
};
