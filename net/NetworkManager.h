#pragma once
/// The game's client for a game server: packets over a stream socket, received in a loop of
/// asynchronous reads and handed to the registered handlers on the main thread; and plain web
/// GET and POST requests whose answers are logged.

#include <fmt/format.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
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
///
/// Both queues are bounded. Received packets wait for the main thread in its queue; once
/// `iMaxReceiveQueuePackets` packets or `iMaxReceiveQueueBytes` payload bytes wait there, the
/// worker stops reading the socket until the main thread has handled enough of them. Nothing
/// is dropped: the unread bytes stay in the system's socket buffer and TCP's flow control holds
/// the server back. Packets to send wait in the send queue; SendPacket refuses a packet (false,
/// with an error line) that would take it past `iMaxSendQueuePackets` or `iMaxSendQueueBytes`.
class NetworkManager : public Tallwick::Utility::Singleton<NetworkManager> {
 public:
  /// Receives every packet but Shutdown: its command and its payload (already inflated).
  /// Handlers of a component are held weakly and do nothing once it is destroyed.
  using PacketHandler = Tallwick::Utility::Delegate<Packet::Command, const std::vector<std::uint8_t>&>;

  /// Where the connection stands, as the worker last left it.
  enum class ConnectionState { Idle, Connecting, Connected };

  /// What the client has done since it was made, and what waits in its queues now.
  struct Counters {
    std::uint64_t iPacketsReceived = 0;   ///< packets read whole (Shutdown included)
    std::uint64_t iBytesReceived = 0;     ///< bytes read from the socket
    std::uint64_t iPacketsSent = 0;       ///< packets written whole
    std::uint64_t iBytesSent = 0;         ///< bytes written to the socket
    std::uint64_t iReadPauses = 0;        ///< times reading stopped until the main thread caught up
    std::uint64_t iPayloadAllocations = 0;  ///< payloads read into new memory: no spare buffer held enough
    std::uint32_t iReceiveQueue = 0;      ///< packets waiting for the main thread now
    std::uint32_t iReceiveQueuePeak = 0;  ///< most packets that ever waited for it at once
    std::uint64_t iReceiveQueueBytes = 0; ///< their payload bytes now
    std::uint32_t iSendQueue = 0;         ///< packets waiting to be written now
    std::uint64_t iSendQueueBytes = 0;    ///< their bytes now
  };

  std::string address = "127.0.0.1";  // server address: an IP address or a host name
  std::int32_t port = 7703;           // server port
  // The limits below are taken by Connect; a change applies from the next connection.
  std::uint32_t iMaxReceiveQueuePackets = 256;        // = 256  // received packets waiting for the main thread
  std::uint64_t iMaxReceiveQueueBytes = 4u << 20;     // = 4 MiB  // their payload bytes (a payload inflates to 1 MiB at most)
  std::uint32_t iMaxSendQueuePackets = 256;           // = 256  // packets waiting to be written
  std::uint64_t iMaxSendQueueBytes = 1u << 20;        // = 1 MiB  // their bytes
  float fPartialPacketTimeout = 10;                   // = 10  // seconds a connection may stop inside a packet before it is closed; 0: no limit

  NetworkManager();
  ~NetworkManager() override;

  /// Closes the socket and stops the worker; handlers queued for later frames are dropped.
  void OnDestroy() override;

  /// Begins an asynchronous connect to `address` and `port`, with the queue limits and the
  /// partial-packet time-out as they are now; OnConnect then starts the read loop. Main thread. False (with an error line) for a port outside 0 to 65535; a connect
  /// while a connection is open or opening is skipped with a warning.
  bool Connect();
  /// True while the read loop runs on a connected socket (also while it waits for the main
  /// thread to catch up).
  bool IsConnected() const { return bReceiving.load(); }
  /// Where the connection stands.
  ConnectionState State() const { return eState.load(); }
  /// The server's end point as the last connection knew it ("127.0.0.1:7703"); empty before any.
  std::string Remote() const;
  /// The counters now. Safe from any thread.
  Counters GetCounters() const;

  /// Adds a handler at the end of the list. Safe from any thread.
  void AddHandler(PacketHandler handler);
  /// Removes the last handler equal to `handler` (none: no change). Safe from any thread.
  void RemoveHandler(const PacketHandler& handler);

  /// Builds the packet and queues it for sending; packets go out whole and in call order. False
  /// (with an error line) when the payload does not fit into a packet or the send queue is full.
  /// Safe from any thread; a packet queued while no connection is open is dropped with an error
  /// line.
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
  /// The same as a debug line, for what happens once per read or per packet.
  template <class... Args>
  static void LogDebug(std::string_view format, const Args&... args) {
    eng::Log::Debug(Tallwick::Localization::FormatComposite(format, {fmt::format("{}", args)...}));
  }

 private:
  struct Io;

  // Worker thread: the steps of a connection.
  void BeginConnect(std::string host, std::uint16_t service);
  void OnConnect(const std::error_code& error, std::uint64_t connection);
  void BeginReceive(std::uint64_t connection);
  void OnReceive(const std::error_code& error, std::size_t count, std::uint64_t connection);
  void TakePackets(std::uint64_t connection);
  bool PauseWhileMainThreadBehind();
  void ResumeReading();
  void ArmPartialPacketTimer(std::uint64_t connection);
  void QueueSend(std::shared_ptr<const std::vector<std::uint8_t>> packet);
  void WriteFront(std::uint64_t connection);
  void OnSend(const std::error_code& error, std::size_t count, std::uint64_t connection);
  void RequestDisconnect();
  void CloseConnection();
  void ClearSendQueue();
  void SetState(ConnectionState state);
  void SetRemote(std::string remote);
  void OnDisconnect(const std::string& remote);
  void PostToMainThread(std::function<void(NetworkManager&)> work);
  void StopWorker();
  bool ReceiveQueueFull() const;

  // Main thread.
  void PacketHandled(std::size_t payloadBytes);
  eng::Routine PacketHandlerOnMainThread(Packet::Command command, std::vector<std::uint8_t> data);
  eng::Routine UIOnMainThread();

  using HandlerList = std::vector<PacketHandler>;
  std::atomic<std::shared_ptr<const HandlerList>> packet_handlers{std::make_shared<const HandlerList>()};
  std::atomic<bool> bReceiving{false};
  std::atomic<ConnectionState> eState{ConnectionState::Idle};
  std::unique_ptr<Io> io;  // the socket, the receive buffer and the worker
  std::atomic<eng::World*> objWorld{nullptr};  // whose main-thread queue takes the handlers (set by Connect)
  eng::Ref<NetworkManager> self;   // checked by queued work: the manager may be gone by then

  // Shared by the worker and the threads that send or handle packets.
  std::atomic<std::uint32_t> iReceiveQueue{0};
  std::atomic<std::uint64_t> iReceiveQueueBytes{0};
  std::atomic<std::uint32_t> iReceiveQueuePeak{0};
  std::atomic<bool> bReadPaused{false};     // the worker waits for the main thread
  std::atomic<bool> bResumePosted{false};   // a resume is on its way to the worker
  std::atomic<std::uint32_t> iSendQueue{0};
  std::atomic<std::uint64_t> iSendQueueBytes{0};
  std::atomic<std::uint32_t> iReceiveLimitPackets{256};
  std::atomic<std::uint64_t> iReceiveLimitBytes{4u << 20};
  std::atomic<std::uint32_t> iSendLimitPackets{256};
  std::atomic<std::uint64_t> iSendLimitBytes{1u << 20};
  std::atomic<std::uint64_t> iPacketsReceived{0}, iBytesReceived{0}, iPacketsSent{0}, iBytesSent{0}, iReadPauses{0};
  std::atomic<std::uint64_t> iPayloadAllocations{0};

  // Payload buffers whose handlers have run, handed back by the main thread so that the worker
  // reads the next packets into memory it already has: a steady stream of packets allocates
  // nothing. A few are kept, none larger than a stage-sized payload; the rest are freed.
  static constexpr std::size_t kMaxSparePayloads = 16;
  static constexpr std::size_t kMaxSparePayloadBytes = std::size_t{64} << 10;
  std::vector<std::uint8_t> TakeSparePayload();          // worker
  void GiveBackPayload(std::vector<std::uint8_t> payload);  // main thread, or the worker for one it did not fill
  std::mutex spareMutex;
  std::vector<std::vector<std::uint8_t>> ltSparePayloads;  // guarded by spareMutex
  mutable std::mutex remoteMutex;
  std::string remoteText;  // io->remote, for other threads
};
