// wallfall-packet-server: echoes the network client's packets and answers "burst N [SIZE]" and
// "shutdown", until it is interrupted.

#include <asio.hpp>

#include <cstdio>

#include <CLI/CLI.hpp>

#include "tools/packetserver/PacketServer.h"

int main(int argc, char** argv) {
  CLI::App cli{"A packet server for the network client: echoes packets, answers 'burst N [SIZE]' and 'shutdown'."};
  tools::PacketServer::Options options;
  cli.add_option("--host", options.host, "Address to listen on (default 127.0.0.1)");
  cli.add_option("--port", options.port, "Port to listen on (default 7703; 0 picks a free one)");
  cli.add_flag("--random-chunks", options.bRandomChunks, "Read and write in pieces of random size");
  cli.add_option("--seed", options.seed, "Seed of the piece sizes");
  CLI11_PARSE(cli, argc, argv);

  tools::PacketServer server(options);
  std::string error;
  if (!server.Start(&error)) {
    std::fprintf(stderr, "packet server: %s\n", error.c_str());
    return 2;
  }
  std::printf("packet server: listening on %s:%u (Ctrl+C ends it)\n", options.host.c_str(), server.Port());
  std::fflush(stdout);

  asio::io_context signals;
  asio::signal_set set(signals, SIGINT, SIGTERM);
  set.async_wait([](const std::error_code&, int) {});
  signals.run();
  server.Stop();
  const tools::PacketServer::Stats stats = server.GetStats();
  std::printf("packet server: %llu clients, %llu packets echoed, %llu pushed\n",
              static_cast<unsigned long long>(stats.iClients), static_cast<unsigned long long>(stats.iPacketsEchoed),
              static_cast<unsigned long long>(stats.iPacketsPushed));
  return 0;
}
