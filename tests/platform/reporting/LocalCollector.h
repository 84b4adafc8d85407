#pragma once
/// A small HTTP collector on the loopback address for the reporting tests: it takes POST
/// requests, remembers them, and answers each with the status the test sets.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace wftest {

/// Listens on 127.0.0.1 on a thread of its own from construction to `Stop` (or destruction).
/// Each connection carries one request, answered and closed.
class LocalCollector {
 public:
  /// One request as it arrived.
  struct Request {
    std::string method;
    std::string target;
    std::string contentType;
    std::string body;
  };

  /// Listens on `port` (0: a free port the system picks).
  explicit LocalCollector(std::uint16_t port = 0);
  ~LocalCollector();
  LocalCollector(const LocalCollector&) = delete;
  LocalCollector& operator=(const LocalCollector&) = delete;

  /// A loopback port on which nothing listens now (taken and let go at once).
  static std::uint16_t FreePort();
  /// "http://127.0.0.1:<port>/events" for a port.
  static std::string UrlFor(std::uint16_t port);

  std::uint16_t Port() const { return port_; }
  std::string Url() const { return UrlFor(port_); }
  /// The status every request is answered with from now on (200 at first).
  void SetStatus(int status);
  /// The requests so far.
  std::vector<Request> Requests() const;
  /// The events of every batch taken with a 2xx answer, in the order they came.
  std::vector<nlohmann::json> TakenEvents() const;
  /// Waits up to `timeout` until `count` requests have come; false when they did not.
  bool WaitForRequests(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
  /// Waits up to `timeout` until `count` events were taken; false when they were not.
  bool WaitForTakenEvents(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
  /// Stops listening and closes every connection.
  void Stop();

 private:
  struct Impl;
  void Received(Request request, int status);

  std::unique_ptr<Impl> impl_;
  std::uint16_t port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  int iStatus_ = 200;
  std::vector<Request> requests_;
  std::vector<nlohmann::json> taken_;
};

}  // namespace wftest
