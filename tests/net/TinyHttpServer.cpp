/*
 * Plays a web server for a single exchange, so that tests can inspect what a client really sent.
 * The constructor opens the listening port and starts a thread running Serve, which accepts one
 * connection, collects the request and sends the fixed answer. The request member is written on
 * that thread and read by the test through Served, which joins the thread first; the join is the
 * only synchronisation.
 */
#include "tests/net/TinyHttpServer.h"

#include <algorithm>
#include <cctype>
#include <array>
#include <chrono>
#include <functional>

namespace wftest {

// Port 0 lets the system pick a free one, read back for Url. Listening starts before the
// constructor returns, so a client may connect at once, even before the thread accepts. The thread
// starts last because it uses the other members.
TinyHttpServer::TinyHttpServer(int status, std::string body) : iStatus(status), answer(std::move(body)) {
  const asio::ip::tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
  acceptor.open(endpoint.protocol());
  acceptor.bind(endpoint);
  acceptor.listen();
  iPort = acceptor.local_endpoint().port();
  thread = std::thread([this] { Serve(); });
}

// The thread works on members of this object, so it must end before they go. Without a client this
// can wait for the whole deadline.
TinyHttpServer::~TinyHttpServer() {
  if (thread.joinable()) thread.join();
}

std::string TinyHttpServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(iPort) + path;
}

const TinyHttpServer::Request& TinyHttpServer::Served() {
  if (thread.joinable()) thread.join();
  return request;
}

// Chains asynchronous steps: accept, read until complete, write, shut down. The handlers refer to
// locals of this function, so none may run after it returns.
void TinyHttpServer::Serve() {
  asio::ip::tcp::socket socket(context);
  std::string received;
  std::string reply;
  std::array<char, 4096> chunk{};
  // Declared ahead of onRead because the two call each other.
  std::function<void()> readMore;
  // Reads until the head and the whole body are in, then answers once.
  const auto onRead = [&](const std::error_code& error, std::size_t count) {
    received.append(chunk.data(), count);
    if (error) return;
    const std::size_t end = received.find("\r\n\r\n");
    if (end == std::string::npos) return readMore();
    std::string lower = received.substr(0, end);
    // Header names are case-insensitive, so the search runs on a lowercase copy while the recorded
    // head keeps the client's spelling.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    std::size_t length = 0;
    const std::size_t at = lower.find("content-length:");
    // Skips the 15 characters of the header name and colon; stoul passes over the space and stops
    // at the line end. Without the header, length stays 0.
    if (at != std::string::npos) length = std::stoul(lower.substr(at + 15));
    if (received.size() < end + 4 + length) return readMore();
    request.head = received.substr(0, end + 2);  // every header line ends with CRLF
    request.body = received.substr(end + 4, length);
    reply = "HTTP/1.1 " + std::to_string(iStatus) + " Status\r\nContent-Length: " + std::to_string(answer.size()) +
            "\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n" + answer;
    asio::async_write(socket, asio::buffer(reply), [&](const std::error_code&, std::size_t) {
      std::error_code ignored;
      socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    });
  };
  readMore = [&] { socket.async_read_some(asio::buffer(chunk), onRead); };
  acceptor.async_accept(socket, [&](const std::error_code& error) {
    if (!error) readMore();
  });
  // One deadline bounds the whole exchange.
  context.run_for(std::chrono::seconds(10));
  // Closing cancels whatever is still pending. The restart lets run deliver those cancelled
  // handlers while the locals they refer to still exist.
  std::error_code ignored;
  socket.close(ignored);
  acceptor.close(ignored);
  context.restart();
  context.run();
}

}  // namespace wftest
