// wallfall-packet-server: echoes the network client's packets and answers "burst N [SIZE]" and
// "shutdown", until it is interrupted.

#include <asio.hpp>

#include <csignal>
#include <cstdio>

#include <CLI/CLI.hpp>

#include "tools/packetserver/PacketServer.h"

// Runs the packet server from the command line until a signal or an optional time limit ends it.
// The server works on its own thread, so after a successful start the main thread only blocks on a
// small event loop of its own. Once that loop returns, the server is stopped and its totals are
// printed. The exit code is 2 when the address cannot be listened on and 0 after a normal run.
int main(int argc, char** argv) {
  CLI::App cli{"A packet server for the network client: echoes packets, answers 'burst N [SIZE]' and 'shutdown'."};
  tools::PacketServer::Options options;
  cli.add_option("--host", options.host, "Address to listen on (default 127.0.0.1)");
  cli.add_option("--port", options.port, "Port to listen on (default 7703; 0 picks a free one)");
  cli.add_flag("--random-chunks", options.bRandomChunks, "Read and write in pieces of random size");
  cli.add_option("--seed", options.seed, "Seed of the piece sizes");
  cli.add_option("--idle-seconds", options.fIdleSeconds,
                 "Close a session in which nothing was read or written for this long (default 120; 0: never)")
      ->check(CLI::NonNegativeNumber);
  double seconds = 0;
  cli.add_option("--for", seconds, "Stop after this many seconds (default: run until interrupted)")
      ->check(CLI::NonNegativeNumber);
  CLI11_PARSE(cli, argc, argv);

  // A closed stdout or socket is an error to handle, not a reason to die.
  std::signal(SIGPIPE, SIG_IGN);
  tools::PacketServer server(options);
  std::string error;
  if (!server.Start(&error)) {
    std::fprintf(stderr, "packet server: %s\n", error.c_str());
    return 2;
  }
  std::printf("packet server: listening on %s:%u (Ctrl+C ends it)\n", options.host.c_str(), server.Port());
  // Piped output is usually block-buffered, so without the flush a reader waiting for the port
  // would see nothing until exit.
  std::fflush(stdout);

  asio::io_context signals;
  asio::signal_set set(signals, SIGINT, SIGTERM);
  // The handler is empty because its completion alone is what lets `run_one` return.
  set.async_wait([](const std::error_code&, int) {});
  asio::steady_timer timer(signals);
  if (seconds > 0) {
    // The cast is needed because fractional seconds do not convert implicitly to the clock's
    // integer ticks; 2.5 stays two and a half seconds.
    timer.expires_after(std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds)));
    timer.async_wait([&set](const std::error_code& waitError) {
      if (!waitError) set.cancel();
    });
  }
  // Blocks until one handler has run, the signal's or the timer's, whichever comes first.
  signals.run_one();
  server.Stop();
  // Read after `Stop` has joined the worker, so the totals no longer change.
  const tools::PacketServer::Stats stats = server.GetStats();
  std::printf("packet server: %llu clients, %llu packets echoed, %llu pushed\n",
              static_cast<unsigned long long>(stats.iClients), static_cast<unsigned long long>(stats.iPacketsEchoed),
              static_cast<unsigned long long>(stats.iPacketsPushed));
  return 0;
}
