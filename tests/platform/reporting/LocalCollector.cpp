#include "tests/platform/reporting/LocalCollector.h"

#include <asio.hpp>

#include <algorithm>
#include <cctype>
#include <istream>

namespace wftest {
namespace {

using asio::ip::tcp;

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

std::string Trim(std::string text) {
  while (!text.empty() && (text.back() == '\r' || text.back() == ' ')) text.pop_back();
  while (!text.empty() && text.front() == ' ') text.erase(0, 1);
  return text;
}

}  // namespace

struct LocalCollector::Impl {
  asio::io_context io;
  tcp::acceptor acceptor{io};
};

namespace {

/// One connection: reads a request, hands it over, answers and closes.
class Session : public std::enable_shared_from_this<Session> {
 public:
  using Handler = std::function<int(LocalCollector::Request)>;
  Session(tcp::socket socket, Handler handler) : socket_(std::move(socket)), handler_(std::move(handler)) {}

  void Start() {
    asio::async_read_until(socket_, buffer_, "\r\n\r\n",
                           [self = shared_from_this()](std::error_code ec, std::size_t size) {
                             if (!ec) self->OnHeaders(size);
                           });
  }

 private:
  void OnHeaders(std::size_t headerSize) {
    std::istream stream(&buffer_);
    std::string line;
    std::getline(stream, line);
    std::size_t consumed = line.size() + 1;
    const std::size_t space = line.find(' ');
    const std::size_t space2 = line.find(' ', space + 1);
    request_.method = line.substr(0, space);
    request_.target = line.substr(space + 1, space2 - space - 1);
    std::size_t length = 0;
    while (consumed < headerSize && std::getline(stream, line)) {
      consumed += line.size() + 1;
      const std::size_t colon = line.find(':');
      if (colon == std::string::npos) continue;
      const std::string name = Lower(line.substr(0, colon));
      const std::string value = Trim(line.substr(colon + 1));
      if (name == "content-length") length = std::stoul(value);
      if (name == "content-type") request_.contentType = value;
    }
    const std::size_t have = buffer_.size();
    const std::size_t missing = length > have ? length - have : 0;
    asio::async_read(socket_, buffer_, asio::transfer_exactly(missing),
                     [self = shared_from_this(), length](std::error_code ec, std::size_t) {
                       if (!ec) self->OnBody(length);
                     });
  }

  void OnBody(std::size_t length) {
    const auto data = buffer_.data();
    request_.body.assign(asio::buffers_begin(data), asio::buffers_begin(data) + static_cast<std::ptrdiff_t>(length));
    const int status = handler_(request_);
    response_ = "HTTP/1.1 " + std::to_string(status) + " Answer\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
    asio::async_write(socket_, asio::buffer(response_), [self = shared_from_this()](std::error_code, std::size_t) {
      std::error_code ignored;
      self->socket_.shutdown(tcp::socket::shutdown_both, ignored);
      self->socket_.close(ignored);
    });
  }

  tcp::socket socket_;
  Handler handler_;
  asio::streambuf buffer_;
  LocalCollector::Request request_;
  std::string response_;
};

void Accept(tcp::acceptor& acceptor, const Session::Handler& handler) {
  acceptor.async_accept([&acceptor, handler](std::error_code ec, tcp::socket socket) {
    if (ec) return;
    std::make_shared<Session>(std::move(socket), handler)->Start();
    Accept(acceptor, handler);
  });
}

}  // namespace

LocalCollector::LocalCollector(std::uint16_t port) : impl_(std::make_unique<Impl>()) {
  const tcp::endpoint endpoint(asio::ip::address_v4::loopback(), port);
  impl_->acceptor.open(endpoint.protocol());
  impl_->acceptor.set_option(tcp::acceptor::reuse_address(true));
  impl_->acceptor.bind(endpoint);
  impl_->acceptor.listen();
  port_ = impl_->acceptor.local_endpoint().port();
  Accept(impl_->acceptor, [this](Request request) {
    int status = 0;
    {
      std::lock_guard lock(mutex_);
      status = iStatus_;
    }
    Received(std::move(request), status);
    return status;
  });
  thread_ = std::thread([this] { impl_->io.run(); });
}

LocalCollector::~LocalCollector() { Stop(); }

std::uint16_t LocalCollector::FreePort() {
  asio::io_context io;
  tcp::acceptor acceptor(io, tcp::endpoint(asio::ip::address_v4::loopback(), 0));
  return acceptor.local_endpoint().port();
}

std::string LocalCollector::UrlFor(std::uint16_t port) { return "http://127.0.0.1:" + std::to_string(port) + "/events"; }

void LocalCollector::SetStatus(int status) {
  std::lock_guard lock(mutex_);
  iStatus_ = status;
}

void LocalCollector::Received(Request request, int status) {
  std::lock_guard lock(mutex_);
  if (status >= 200 && status < 300) {
    const nlohmann::json batch = nlohmann::json::parse(request.body, nullptr, false);
    if (batch.is_object() && batch.contains("events")) {
      for (const nlohmann::json& event : batch["events"]) taken_.push_back(event);
    }
  }
  requests_.push_back(std::move(request));
  changed_.notify_all();
}

std::vector<LocalCollector::Request> LocalCollector::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::vector<nlohmann::json> LocalCollector::TakenEvents() const {
  std::lock_guard lock(mutex_);
  return taken_;
}

bool LocalCollector::WaitForRequests(std::size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return requests_.size() >= count; });
}

bool LocalCollector::WaitForTakenEvents(std::size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return taken_.size() >= count; });
}

void LocalCollector::Stop() {
  if (!thread_.joinable()) return;
  impl_->io.stop();
  thread_.join();
  // The port is free again once the acceptor and every connection's socket are gone.
  impl_.reset();
}

}  // namespace wftest
