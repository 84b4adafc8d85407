#pragma once
/// A one-request HTTP server on 127.0.0.1 for web request tests: it records the request and
/// answers with a fixed status and body, on its own thread, bounded in time.

#include <asio.hpp>

#include <cstdint>
#include <string>
#include <thread>

namespace wftest {

/// Serves exactly one request (or none, when no client comes within the time-out).
class TinyHttpServer {
 public:
  /// The request as it arrived.
  struct Request {
    std::string head;  ///< request line and header lines, each with its CRLF, without the empty line
    std::string body;  ///< the body, as long as its Content-Length says
  };

  TinyHttpServer(int status, std::string body);
  ~TinyHttpServer();
  TinyHttpServer(const TinyHttpServer&) = delete;
  TinyHttpServer& operator=(const TinyHttpServer&) = delete;

  /// "http://127.0.0.1:<port>" followed by `path`.
  std::string Url(const std::string& path) const;
  /// Waits for the server thread and returns the request it served.
  const Request& Served();

 private:
  void Serve();

  asio::io_context context;
  asio::ip::tcp::acceptor acceptor{context};
  int iStatus;
  std::string answer;
  std::uint16_t iPort = 0;
  Request request;
  std::thread thread;
};

}  // namespace wftest
