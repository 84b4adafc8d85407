/*
 * Offers blocking calls with a time limit on top of asynchronous socket operations. Accepting and
 * reading each start an operation whose handler sets a local flag, then run the context on the
 * calling thread until the flag is set or the deadline passes. The handlers refer to the caller's
 * locals, so no operation may still be pending when such a call returns.
 */
#include "tests/net/LoopbackPeer.h"

#include <functional>

namespace wftest {

LoopbackPeer::LoopbackPeer() {
  const asio::ip::tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
  acceptor.open(endpoint.protocol());
  acceptor.set_option(asio::ip::tcp::acceptor::reuse_address(true));
  acceptor.bind(endpoint);
  acceptor.listen();
  // Port 0 let the system choose, so the real number is known only after the bind.
  iPort = acceptor.local_endpoint().port();
}

LoopbackPeer::~LoopbackPeer() {
  std::error_code ignored;
  socket.close(ignored);
  acceptor.close(ignored);
}

bool LoopbackPeer::RunUntil(const bool& done) {
  // A context that ran out of work stays stopped, and without the restart it would return at once
  // from every later run.
  context.restart();
  const auto deadline = std::chrono::steady_clock::now() + kTimeout;
  while (!done && std::chrono::steady_clock::now() < deadline) {
    context.run_one_until(deadline);
  }
  if (!done) {
    std::error_code ignored;
    acceptor.cancel(ignored);
    socket.cancel(ignored);
    context.restart();
    // Runs the cancelled handlers now, while the locals they write to still exist. They set the
    // flag as well, so after a time-out this can return true; callers therefore also check the
    // error or the closed flag.
    context.run();
  }
  return done;
}

bool LoopbackPeer::Accept() {
  bool done = false;
  std::error_code error;
  acceptor.async_accept(socket, [&](const std::error_code& e) {
    error = e;
    done = true;
  });
  return RunUntil(done) && !error;
}

void LoopbackPeer::Write(const Bytes& bytes) { asio::write(socket, asio::buffer(bytes)); }

bool LoopbackPeer::Read(std::size_t count, Bytes& out) {
  out.assign(count, 0);
  bool done = false;
  std::error_code error;
  asio::async_read(socket, asio::buffer(out), [&](const std::error_code& e, std::size_t) {
    error = e;
    done = true;
  });
  return RunUntil(done) && !error;
}

bool LoopbackPeer::ReadUntilClosed(Bytes& out) {
  out.clear();
  std::vector<std::uint8_t> chunk(4096);
  bool closed = false;
  bool done = false;
  std::function<void()> readMore;
  readMore = [&] {
    socket.async_read_some(asio::buffer(chunk), [&](const std::error_code& e, std::size_t n) {
      // Bytes are kept before the error is looked at, so nothing that arrived with the final call
      // is lost.
      out.insert(out.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(n));
      if (e) {
        // A reset counts as closed too; a cancelled read after the time-out does not.
        closed = e == asio::error::eof || e == asio::error::connection_reset;
        done = true;
        return;
      }
      readMore();
    });
  };
  readMore();
  return RunUntil(done) && closed;
}

void LoopbackPeer::Close() {
  std::error_code ignored;
  socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
  socket.close(ignored);
}

}  // namespace wftest
