// stackup-server: the room service for one region over UDP. Logs to stderr; SIGINT or
// SIGTERM disconnects every client and exits cleanly.
#include <CLI/CLI.hpp>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <string>
#include <thread>

#include "net/server/EnetServer.h"

namespace {

// A string_view need not end in a null byte, so its length goes in as the `%.*s` precision.
void LogLine(std::string_view line) {
  std::fprintf(stderr, "stackup-server: %.*s\n", static_cast<int>(line.size()), line.data());
  std::fflush(stderr);
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Stackup room server: pools, rooms of four, relayed and buffered remote calls"};
  stackup::net::EnetServerOptions options;
  // Held as an int while parsing, so the range check sees the number as typed; it is narrowed to
  // 16 bits only once it is known to fit.
  int port = options.port;
  app.add_option("--address", options.address, "IPv4 address to listen on")->capture_default_str();
  app.add_option("--port", port, "UDP port (0 picks a free one)")->check(CLI::Range(0, 65535))->capture_default_str();
  app.add_option("--region", options.room.region, "region this server serves")->capture_default_str();
  app.add_option("--max-users", options.room.maxUsers, "concurrent users before new connections are refused")
      ->check(CLI::Range(1, 4000))
      ->capture_default_str();
  app.add_option("--max-per-address", options.maxPerAddress,
                 "connections and handshakes at once from one IP address; more are refused")
      ->check(CLI::Range(1, 4095))
      ->capture_default_str();
  // The command line speaks in MiB and the options in bytes: shifting right by 20 gives the
  // default to show, and shifting left after parsing turns it back (64 becomes 67108864).
  std::size_t historyMiB = options.room.historyBudget >> 20;
  app.add_option("--history-budget-mib", historyMiB,
                 "MiB of buffered calls kept for joiners over all rooms together (each room keeps at most 8); "
                 "past it, calls are still relayed but no longer kept")
      ->check(CLI::Range(1, 65536))
      ->capture_default_str();
  std::size_t queuedMiB = options.room.maxQueuedPerPeer >> 20;
  app.add_option("--max-queued-mib", queuedMiB,
                 "MiB waiting towards one connection before it is ended as too far behind")
      ->check(CLI::Range(1, 1024))
      ->capture_default_str();
  app.footer(
      "Timeouts: both ends ping every 250 ms when idle; a client not heard from for 2 s is dead (its room\n"
      "hears it leave, a dead host is replaced); a handshake not finished in 3 s is dropped. A live client\n"
      "on a link losing 5 % with 150 +/- 50 ms each way sends at least six datagrams in any 2 s.\n"
      "A connection may join or create rooms 8 times at once, then once a second; past it, it is ended.");
  // Returns from main on --help or a bad value, so the lines below see only values that passed
  // their checks.
  CLI11_PARSE(app, argc, argv);
  options.port = static_cast<std::uint16_t>(port);
  options.room.historyBudget = historyMiB << 20;
  options.room.maxQueuedPerPeer = queuedMiB << 20;

  // Signals are taken by a waiting thread instead of a handler, so nothing global is needed.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  // Must come before the server is created and the waiter starts, since new threads inherit this
  // mask. A thread with the signals unblocked could take one, and the default action would end the
  // process without a clean shutdown.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  std::string error;
  auto server = stackup::net::EnetServer::Create(options, LogLine, &error);
  if (!server) {
    LogLine(error);
    return 1;
  }
  // The port comes from the server, not the options, because with port 0 the number is known only
  // after binding.
  LogLine("region " + options.room.region + ", listening on " + options.address + ":" +
          std::to_string(server->port()) + ", at most " + std::to_string(options.room.maxUsers) + " users, " +
          std::to_string(options.maxPerAddress) + " per address, " + std::to_string(historyMiB) +
          " MiB of history, " + std::to_string(queuedMiB) + " MiB queued per connection");

  // Written by the waiter and read through Run on the main thread, hence atomic.
  std::atomic<bool> stop{false};
  std::thread waiter([&] {
    int sig = 0;
    // A signal that arrived since the mask was set is still pending and is taken here at once, so
    // one sent during startup is not lost.
    sigwait(&signals, &sig);
    LogLine(std::string("caught ") + (sig == SIGINT ? "SIGINT" : "SIGTERM") + ", shutting down");
    stop = true;
  });
  server->Run(stop);
  // The waiter uses `signals` and `stop` by reference, so it must finish before main's locals go;
  // destroying an unjoined std::thread would also terminate the process.
  waiter.join();
  LogLine("stopped");
  return 0;
}
