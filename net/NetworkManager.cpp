#include "net/NetworkManager.h"

#include <asio.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <sstream>
#include <thread>

#include "engine/scene/World.h"
#include "net/ReceiveBuffer.h"

namespace {

std::string EndpointText(const asio::ip::tcp::endpoint& endpoint) {
  std::ostringstream out;
  out << endpoint;  // "127.0.0.1:7703", "[::1]:7703"
  return out.str();
}

}  // namespace

// Everything the worker thread owns. Apart from construction and StopWorker, it is touched on
// the worker thread only (work reaches it through asio::post), so it needs no lock.
struct NetworkManager::Io {
  // The worker's own view of the connection; every change is paired with SetState, so that other
  // threads can read the same state from eState.
  enum class State { Idle, Connecting, Connected };

  // Declared before the resolver, socket and timer, so it is destroyed after them; they refer to
  // it.
  asio::io_context context;
  // Keeps run() from returning while nothing is pending, which would end the worker before the
  // first connect.
  asio::executor_work_guard<asio::io_context::executor_type> work = asio::make_work_guard(context);
  asio::ip::tcp::resolver resolver{context};
  asio::ip::tcp::socket client_socket{context};
  asio::steady_timer partialTimer{context};  // closes a connection that stops inside a packet
  ReceiveBuffer buffer;
  std::deque<std::shared_ptr<const std::vector<std::uint8_t>>> ltSendQueue;  // front is being written
  std::chrono::duration<double> partialTimeout{10};  // 0: no limit
  std::uint64_t iTimerArming = 0;  // changes at every arming, so a timer that fired late is known
  std::string remote;               // the server's end point, for log lines
  std::uint64_t iConnection = 0;    // changes at every connect and close; older completions are stale
  State state = State::Idle;
  bool bDisconnectAfterSend = false;
  std::thread worker;
};

NetworkManager::NetworkManager() : io(std::make_unique<Io>()), self(this) {
  io->worker = std::thread([context = &io->context] {
    // An exception from a completion leaves run() but does not stop the context, so calling run()
    // again carries on with the remaining work. A normal return means the context was stopped, and
    // the thread ends.
    while (true) {
      try {
        context->run();
        return;
      } catch (const std::exception& e) {
        eng::Log::Error(std::string("network worker: ") + e.what());
      }
    }
  });
}

NetworkManager::~NetworkManager() { StopWorker(); }

void NetworkManager::OnDestroy() { StopWorker(); }

void NetworkManager::StopWorker() {
  // A joined worker is no longer joinable, so the destructor's call after OnDestroy does nothing.
  if (!io->worker.joinable()) return;
  io->work.reset();
  // Releasing the guard alone would leave run() waiting for an open read; stop() makes it return
  // without finishing pending operations.
  io->context.stop();
  io->worker.join();
  // No thread runs the context any more: the socket can be closed from here.
  std::error_code ignored;
  io->client_socket.close(ignored);
  ClearSendQueue();
  io->state = Io::State::Idle;
  SetState(ConnectionState::Idle);
  bReceiving = false;
}

void NetworkManager::SetState(ConnectionState state) { eState = state; }

void NetworkManager::SetRemote(std::string remote) {
  io->remote = remote;
  std::lock_guard lock(remoteMutex);
  remoteText = std::move(remote);
}

std::string NetworkManager::Remote() const {
  std::lock_guard lock(remoteMutex);
  return remoteText;
}

// Each counter is read on its own, so under traffic the values may belong to slightly different
// moments.
NetworkManager::Counters NetworkManager::GetCounters() const {
  Counters c;
  c.iPacketsReceived = iPacketsReceived;
  c.iBytesReceived = iBytesReceived;
  c.iPacketsSent = iPacketsSent;
  c.iBytesSent = iBytesSent;
  c.iReadPauses = iReadPauses;
  c.iPayloadAllocations = iPayloadAllocations;
  c.iReceiveQueue = iReceiveQueue;
  c.iReceiveQueuePeak = iReceiveQueuePeak;
  c.iReceiveQueueBytes = iReceiveQueueBytes;
  c.iSendQueue = iSendQueue;
  c.iSendQueueBytes = iSendQueueBytes;
  return c;
}

// True means only that the attempt was handed to the worker; whether it succeeded shows later in
// State.
bool NetworkManager::Connect() {
  if (port < 0 || port > 65535) {
    eng::Log::Error(fmt::format("connect to {}:{} skipped: the port is not between 0 and 65535.", address, port));
    return false;
  }
  if (!io->worker.joinable()) {
    eng::Log::Error("connect skipped: the network client has been destroyed.");
    return false;
  }
  // Set before the work is posted, because PostToMainThread drops everything while there is no
  // world.
  objWorld = &GetWorld();
  // Zero limits would stop the read loop for good; one packet in each queue is the least.
  iReceiveLimitPackets = std::max<std::uint32_t>(iMaxReceiveQueuePackets, 1);
  iReceiveLimitBytes = std::max<std::uint64_t>(iMaxReceiveQueueBytes, 1);
  iSendLimitPackets = std::max<std::uint32_t>(iMaxSendQueuePackets, 1);
  // The floor is one full packet buffer, so even the largest packet fits into an empty queue.
  iSendLimitBytes = std::max<std::uint64_t>(iMaxSendQueueBytes, Packet::BufferSize);
  // NaN, infinity and negative values all become 0, which switches the time-out off.
  const double timeout = std::isfinite(fPartialPacketTimeout) ? std::max(0.0f, fPartialPacketTimeout) : 0.0;
  // The address and port are copied into the work, so the main thread may change the fields
  // afterwards.
  asio::post(io->context, [this, host = address, service = static_cast<std::uint16_t>(port), timeout]() mutable {
    io->partialTimeout = std::chrono::duration<double>(timeout);
    BeginConnect(std::move(host), service);
  });
  return true;
}

void NetworkManager::BeginConnect(std::string host, std::uint16_t service) {
  if (io->state != Io::State::Idle) {
    eng::Log::Warning(fmt::format("connect to {}:{} skipped: a connection to {} is already open.", host, service,
                                  io->remote));
    return;
  }
  io->state = Io::State::Connecting;
  SetState(ConnectionState::Connecting);
  SetRemote(fmt::format("{}:{}", host, service));
  // Taken before the first asynchronous step, so each completion can tell whether its attempt is
  // still the current one.
  const std::uint64_t connection = ++io->iConnection;
  io->resolver.async_resolve(
      host, std::to_string(service),
      [this, connection](const std::error_code& error, const asio::ip::tcp::resolver::results_type& results) {
        // A disconnect during the lookup has raised the number, and the cancelled lookup ends here
        // without an error line.
        if (connection != io->iConnection) return;
        if (error) {
          OnConnect(error, connection);
          return;
        }
        // Tries the resolved end points in turn until one accepts.
        asio::async_connect(io->client_socket, results,
                            [this, connection](const std::error_code& connectError, const asio::ip::tcp::endpoint&) {
                              if (connection == io->iConnection) OnConnect(connectError, connection);
                            });
      });
}

void NetworkManager::OnConnect(const std::error_code& error, std::uint64_t connection) {
  // Resets the state here and not through CloseConnection, so a failed attempt queues no
  // disconnect routine on the main thread.
  if (error) {
    eng::Log::Error(fmt::format("connect to {} failed: {}.", io->remote, error.message()));
    std::error_code ignored;
    io->client_socket.close(ignored);
    io->state = Io::State::Idle;
    SetState(ConnectionState::Idle);
    ++io->iConnection;
    return;
  }
  std::error_code endpointError;
  const auto endpoint = io->client_socket.remote_endpoint(endpointError);
  // Replaces the configured host text with the numeric address that was actually reached.
  if (!endpointError) SetRemote(EndpointText(endpoint));
  io->state = Io::State::Connected;
  SetState(ConnectionState::Connected);
  // Bytes left from an earlier connection would otherwise be read as the start of this stream.
  io->buffer.Clear();
  bReadPaused = false;
  // The network tests and tests/app/NetDemoCheck.cmake match this line.
  Log("connected to {0}.", io->remote);
  BeginReceive(connection);
}

void NetworkManager::BeginReceive(std::uint64_t connection) {
  bReceiving = true;
  // Only one read is outstanding at a time, so the buffer has a single writer.
  const std::span<std::uint8_t> room = io->buffer.FreeSpace();
  io->client_socket.async_read_some(asio::buffer(room.data(), room.size()),
                                    [this, connection](const std::error_code& error, std::size_t count) {
                                      if (connection == io->iConnection) OnReceive(error, count, connection);
                                    });
}

void NetworkManager::OnReceive(const std::error_code& error, std::size_t count, std::uint64_t connection) {
  if (error == asio::error::eof || (!error && count == 0)) {
    bReceiving = false;
    io->partialTimer.cancel();
    if (io->buffer.Pending() > 0) {
      // Closed in the middle of a packet: its bytes can never be completed.
      eng::Log::Error(fmt::format("closing the connection to {}: it closed its side {} bytes into a packet.",
                                  io->remote, io->buffer.Pending()));
      CloseConnection();
      return;
    }
    // The server closed its side between packets: the loop ends without a word, and the socket
    // stays until Disconnect (a half-closed connection can still send).
    return;
  }
  if (error) {
    bReceiving = false;
    eng::Log::Error(fmt::format("receive from {} failed: {}.", io->remote, error.message()));
    CloseConnection();
    return;
  }
  LogDebug("received {0} bytes from {1}.", count, io->remote);  // tests match this line
  iBytesReceived += count;
  io->buffer.Commit(count);
  TakePackets(connection);
}

// Either limit alone is enough. The test comes before a packet is taken, so the byte count can
// pass its limit by one payload: with 3.9 MiB of 4 MiB queued, one more payload is still accepted.
bool NetworkManager::ReceiveQueueFull() const {
  return iReceiveQueue.load() >= iReceiveLimitPackets.load() || iReceiveQueueBytes.load() >= iReceiveLimitBytes.load();
}

// The handshake with PacketHandled relies on the default sequentially consistent order of the
// atomics; with weaker orders each side could miss the other's write and reading would stay
// paused.
bool NetworkManager::PauseWhileMainThreadBehind() {
  if (!ReceiveQueueFull()) return false;
  // Paused first, checked again second: the main thread lowers the queue first and looks at the
  // flag second, so one of the two always sees the other and no wake-up is lost.
  bReadPaused = true;
  // The queue drained between the two checks. If PacketHandled has already posted a resume,
  // ResumeReading finds the flag down and returns.
  if (!ReceiveQueueFull()) {
    bReadPaused = false;
    return false;
  }
  ++iReadPauses;
  LogDebug("reading from {0} waits for the main thread: {1} packets are queued.", io->remote, iReceiveQueue.load());
  return true;
}

// Takes whole packets until the buffer holds none, and only then starts the next read. Every early
// return starts no read, which keeps at most one outstanding; after a pause, ResumeReading enters
// here again.
void NetworkManager::TakePackets(std::uint64_t connection) {
  while (true) {
    if (PauseWhileMainThreadBehind()) {
      // The peer is not the one keeping the packet unfinished now.
      io->partialTimer.cancel();
      return;
    }
    Packet::Command command = Packet::Command::None;
    std::vector<std::uint8_t> payload = TakeSparePayload();
    const std::size_t capacity = payload.capacity();
    const ReceiveBuffer::Status status = io->buffer.Next(command, payload);
    // The buffer was not filled, so it goes back to the spares for the next attempt.
    if (status == ReceiveBuffer::Status::NeedMore) {
      GiveBackPayload(std::move(payload));
      break;
    }
    if (status == ReceiveBuffer::Status::Error) {
      // Packets carry no boundary marks, so nothing after a broken one can be read.
      bReceiving = false;
      eng::Log::Error(fmt::format("closing the connection to {}: {}.", io->remote, io->buffer.LastError()));
      CloseConnection();
      return;
    }
    ++iPacketsReceived;
    // A changed capacity shows that the payload had outgrown the spare buffer. With no spare the
    // capacity starts at 0, so the first fill counts too.
    if (payload.capacity() != capacity) ++iPayloadAllocations;
    // Handled on the worker and not queued; packets queued before it still reach their handlers.
    if (command == Packet::Command::Shutdown) {
      bReceiving = false;
      RequestDisconnect();
      return;
    }
    // Read before the payload is moved away; PacketHandled must subtract exactly what is added
    // here.
    const std::size_t bytes = payload.size();
    // Counted before the work is posted, or the main thread could subtract first and wrap the
    // unsigned count below zero.
    const std::uint32_t queued = ++iReceiveQueue;
    iReceiveQueueBytes += bytes;
    std::uint32_t peak = iReceiveQueuePeak.load();
    // A failed exchange reloads `peak`. With 7 queued and a peak of 5 it stores 7; with 3 queued
    // it stops at once.
    while (queued > peak && !iReceiveQueuePeak.compare_exchange_weak(peak, queued)) {
    }
    PostToMainThread([command, bytes, payload = std::move(payload)](NetworkManager& manager) mutable {
      manager.StartRoutine(manager.PacketHandlerOnMainThread(command, std::move(payload)));
      manager.PacketHandled(bytes);
    });
  }
  // Reached after every read that leaves the connection open and not paused, so each arrival of
  // bytes restarts the time-out.
  ArmPartialPacketTimer(connection);
  BeginReceive(connection);
}

// Hands out the buffer returned last, or an empty vector when there is none.
std::vector<std::uint8_t> NetworkManager::TakeSparePayload() {
  std::lock_guard lock(spareMutex);
  if (ltSparePayloads.empty()) return {};
  std::vector<std::uint8_t> spare = std::move(ltSparePayloads.back());
  ltSparePayloads.pop_back();
  return spare;
}

void NetworkManager::GiveBackPayload(std::vector<std::uint8_t> payload) {
  // Its size stays: a reader fills only the bytes past it, so the next payload of the same size
  // is written once.
  if (payload.capacity() == 0 || payload.capacity() > kMaxSparePayloadBytes) return;
  std::lock_guard lock(spareMutex);
  if (ltSparePayloads.size() < kMaxSparePayloads) ltSparePayloads.push_back(std::move(payload));
}

// Lowers the counts before looking at the pause flag, the reverse of the worker's order. Reading
// resumes as soon as both counts are under their limits: with a limit of 256 packets, at 255.
void NetworkManager::PacketHandled(std::size_t payloadBytes) {
  --iReceiveQueue;
  iReceiveQueueBytes -= payloadBytes;
  if (!bReadPaused.load() || ReceiveQueueFull()) return;
  // Only the first caller posts; the others see true until ResumeReading clears the flag.
  if (bResumePosted.exchange(true)) return;
  asio::post(io->context, [this] { ResumeReading(); });
}

void NetworkManager::ResumeReading() {
  // Cleared before the checks. Were it cleared after them, a packet handled in between would find
  // it set and post nothing, and reading could stay paused.
  bResumePosted = false;
  if (!bReadPaused.load() || ReceiveQueueFull()) return;  // a later handled packet posts again
  bReadPaused = false;
  if (io->state != Io::State::Connected) return;
  LogDebug("reading from {0} goes on.", io->remote);
  // Goes through the bytes already buffered before reading the socket again, since whole packets
  // may have been left there at the pause.
  TakePackets(io->iConnection);
}

void NetworkManager::ArmPartialPacketTimer(std::uint64_t connection) {
  // cancel() cannot call back a completion that is already queued; the new number makes that one
  // return without effect.
  const std::uint64_t arming = ++io->iTimerArming;
  io->partialTimer.cancel();
  // With no partial packet pending no timer runs, so a connection may stay silent between packets
  // for any length of time.
  if (io->buffer.Pending() == 0 || io->partialTimeout.count() <= 0) return;
  io->partialTimer.expires_after(std::chrono::duration_cast<std::chrono::steady_clock::duration>(io->partialTimeout));
  io->partialTimer.async_wait([this, connection, arming](const std::error_code& error) {
    if (error || connection != io->iConnection || arming != io->iTimerArming) return;
    if (io->buffer.Pending() == 0) return;
    bReceiving = false;
    eng::Log::Error(fmt::format("closing the connection to {}: it sent {} bytes of a packet and nothing more for {:g} s.",
                                io->remote, io->buffer.Pending(), io->partialTimeout.count()));
    CloseConnection();
  });
}

// The packet is built on the calling thread. True means it was queued; QueueSend may still drop it
// on the worker when no connection is open.
bool NetworkManager::SendPacket(Packet::Command command, Packet::Compression compression,
                                std::vector<std::uint8_t> data) {
  auto packet = std::make_shared<const std::vector<std::uint8_t>>(Packet::MakePacket(command, compression, data));
  if (packet->empty()) {
    eng::Log::Error(fmt::format("send skipped: a payload of {} bytes does not fit into a packet of {} bytes.",
                                data.size(), Packet::BufferSize));
    return false;
  }
  // Taken first and given back on refusal, so that senders on several threads never overshoot.
  const std::uint32_t packets = ++iSendQueue;
  // The compound assignment returns the new total, this packet included. With a limit of 256
  // packets and 256 waiting, this one makes 257, is refused and brings the count back to 256.
  const std::uint64_t bytes = iSendQueueBytes += packet->size();
  if (packets > iSendLimitPackets.load() || bytes > iSendLimitBytes.load()) {
    --iSendQueue;
    iSendQueueBytes -= packet->size();
    eng::Log::Error(fmt::format("send of {} bytes refused: the send queue is full ({} packets, {} bytes not yet written).",
                                packet->size(), packets - 1, bytes - packet->size()));
    return false;
  }
  asio::post(io->context, [this, packet = std::move(packet)]() mutable { QueueSend(std::move(packet)); });
  return true;
}

void NetworkManager::QueueSend(std::shared_ptr<const std::vector<std::uint8_t>> packet) {
  if (io->state != Io::State::Connected) {
    // SendPacket has already counted this packet, so dropping it must give its share back.
    --iSendQueue;
    iSendQueueBytes -= packet->size();
    eng::Log::Error(fmt::format("send of {} bytes skipped: not connected.", packet->size()));
    return;
  }
  // A size of one after the push means that no write was running; otherwise OnSend reaches this
  // packet in its turn.
  io->ltSendQueue.push_back(std::move(packet));
  // One write at a time: two writes in flight could interleave their bytes on the wire.
  if (io->ltSendQueue.size() == 1) WriteFront(io->iConnection);
}

// Returns the share of every dropped packet, so the limits in SendPacket are free for the next
// connection.
void NetworkManager::ClearSendQueue() {
  for (const auto& packet : io->ltSendQueue) {
    --iSendQueue;
    iSendQueueBytes -= packet->size();
  }
  io->ltSendQueue.clear();
}

void NetworkManager::WriteFront(std::uint64_t connection) {
  const auto& packet = io->ltSendQueue.front();
  asio::async_write(io->client_socket, asio::buffer(*packet),
                    [this, connection, keep = packet](const std::error_code& error, std::size_t count) {
                      if (connection == io->iConnection) OnSend(error, count, connection);
                    });
}

void NetworkManager::OnSend(const std::error_code& error, std::size_t count, std::uint64_t connection) {
  if (error) {
    eng::Log::Error(fmt::format("send to {} failed: {}.", io->remote, error.message()));
    bReceiving = false;
    CloseConnection();
    return;
  }
  LogDebug("sent {0} bytes to {1}.", count, io->remote);  // tests match this line
  ++iPacketsSent;
  iBytesSent += count;
  --iSendQueue;
  iSendQueueBytes -= io->ltSendQueue.front()->size();
  io->ltSendQueue.pop_front();
  if (!io->ltSendQueue.empty()) {
    WriteFront(connection);
  } else if (io->bDisconnectAfterSend) {
    CloseConnection();
  }
}

void NetworkManager::Disconnect() {
  asio::post(io->context, [this] { RequestDisconnect(); });
}

void NetworkManager::RequestDisconnect() {
  if (io->state == Io::State::Idle) {
    eng::Log::Warning("disconnect skipped: not connected.");
    return;
  }
  // The front stays queued until it is written, so a queue that is not empty means a write is
  // running and its completion will see the flag.
  if (!io->ltSendQueue.empty()) {
    io->bDisconnectAfterSend = true;  // the last send completion closes
    return;
  }
  CloseConnection();
}

// The one way to close a connection that was opened, also used to give up one that is still
// connecting; errors of the shutdown and close are therefore ignored.
void NetworkManager::CloseConnection() {
  ++io->iConnection;  // completions of this connection that are still queued become stale
  io->resolver.cancel();
  io->partialTimer.cancel();
  std::error_code ignored;
  io->client_socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
  io->client_socket.close(ignored);
  ClearSendQueue();
  io->bDisconnectAfterSend = false;
  io->state = Io::State::Idle;
  SetState(ConnectionState::Idle);
  // A resume already posted for this connection finds the flag down and does nothing.
  bReadPaused = false;
  bReceiving = false;
  OnDisconnect(io->remote);
}

void NetworkManager::OnDisconnect(const std::string& remote) {
  PostToMainThread([](NetworkManager& manager) { manager.StartRoutine(manager.UIOnMainThread()); });
  Log("disconnected from {0}.", remote);  // tests match this line
}

void NetworkManager::PostToMainThread(std::function<void(NetworkManager&)> work) {
  eng::World* world = objWorld.load();
  if (!world) return;
  world->Post([target = self, work = std::move(work)] {
    // The reference is resolved when the work runs, not when it is queued, so work left over from
    // a destroyed manager is skipped.
    if (NetworkManager* manager = target.Get()) work(*manager);
  });
}

// Lists are never changed in place: a copy is extended and swapped in. If another thread was
// faster, the failed exchange reloads `current` and the copy is made again, which is why `handler`
// is copied and not moved.
void NetworkManager::AddHandler(PacketHandler handler) {
  auto current = packet_handlers.load();
  while (true) {
    auto next = std::make_shared<HandlerList>(*current);
    next->push_back(handler);
    if (packet_handlers.compare_exchange_weak(current, std::shared_ptr<const HandlerList>(std::move(next)))) return;
  }
}

void NetworkManager::RemoveHandler(const PacketHandler& handler) {
  auto current = packet_handlers.load();
  while (true) {
    auto next = std::make_shared<HandlerList>(*current);
    auto found = std::find(next->rbegin(), next->rend(), handler);
    if (found == next->rend()) return;
    // Turns the reverse iterator into a forward one to the same element: removing A from [A, B, A]
    // erases index 2 and leaves [A, B].
    next->erase(std::next(found).base());
    if (packet_handlers.compare_exchange_weak(current, std::shared_ptr<const HandlerList>(std::move(next)))) return;
  }
}

eng::Routine NetworkManager::PacketHandlerOnMainThread(Packet::Command command, std::vector<std::uint8_t> data) {
  // The handlers registered now; one that changes the list while it runs changes it for later packets.
  const std::shared_ptr<const HandlerList> handlers = packet_handlers.load();
  for (const PacketHandler& handler : *handlers) handler(command, data);
  // The buffer is reused for later packets once the handlers have run, so a handler must copy any
  // bytes it wants to keep.
  GiveBackPayload(std::move(data));
  co_await eng::NextFrame();
}

eng::Routine NetworkManager::UIOnMainThread() {
  // The network tests and tests/app/NetDemoCheck.cmake match this line.
  Log("disconnected from server");
  co_await eng::NextFrame();
}

WebClient::Response NetworkManager::SendWebGetPacket(const std::string& url) {
  WebClient::Response response = WebClient::Get(url);
  if (response.bOk) Log("responsed '{0}' from server.", response.body);  // tests match this line
  return response;
}

WebClient::Response NetworkManager::SendWebPostPacket(const std::string& url, std::string_view data) {
  Log("request post '{0}'", data);
  WebClient::Response response = WebClient::Post(url, "application/text", WebClient::EncodeAscii(data));
  if (response.bOk) Log("responsed '{0}' from server.", response.body);
  return response;
}
