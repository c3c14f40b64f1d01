// The room server (the real stackup-server process on loopback) under the attacks it has
// to shrug off, each while a control room measures its round trip through the server:
//   JoinChurn      a room holds 8 MiB of history; a stranger joins and leaves as fast as it can
//   DestroyFlood   419k small buffered calls, then one packet of 23k destroys of the sender's view
//   SlowReceiver   a room-mate sends 5 MB/s to a receiver that services its socket every 200 ms
//   ManyHistories  100 single-player rooms each buffer 8 MiB against a 64 MiB history budget
// Reports the server's resident memory before and at its peak, and the control room's round
// trips (p99 and worst) during the attack.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "net/loadtest/EchoServer.h"
#include "net/loadtest/RawClient.h"
#include "net/loadtest/RoundTripProbe.h"
#include "net/protocol/MessageCodec.h"

// Passed to posix_spawn so that the server runs with this process's environment; POSIX leaves the
// declaration to the program.
extern char** environ;

namespace {

using namespace stackup::net;
using Clock = std::chrono::steady_clock;

// stackup-server as a child process, its log in a file.
class ServerChild {
 public:
  // Spawns the server, then polls its log every 10 ms for the line that names its port. False
  // means the spawn failed or no such line appeared within five seconds; in the second case the
  // child may still be running, and the destructor stops it.
  bool Start(std::vector<std::string> flags) {
    // The process id keeps two benchmark processes apart. Servers started one after another in
    // this process share the name, so O_TRUNC below matters: an old log would give the poll an old
    // port.
    logPath_ = "/tmp/bench_net_attack_" + std::to_string(getpid()) + ".log";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, logPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Port 0 asks for any free port, which is why the real one has to be read back from the log.
    std::vector<std::string> args = {STACKUP_SERVER_BINARY, "--address", "127.0.0.1", "--port", "0"};
    args.insert(args.end(), flags.begin(), flags.end());
    // argv holds pointers into the strings of args, so args must not change from here until the
    // spawn. The closing null marks the end of the list.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    const auto until = Clock::now() + std::chrono::seconds(5);
    while (Clock::now() < until) {
      const std::string log = Log();
      const auto at = log.find("listening on 127.0.0.1:");
      if (at != std::string::npos && log.find(',', at) != std::string::npos) {
        // 23 is the length of the text searched for, so the substring starts at the port's first
        // digit, and stoi stops at the comma.
        port_ = static_cast<std::uint16_t>(std::stoi(log.substr(at + 23)));
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  ~ServerChild() {
    // The guard matters because pid_ starts at -1, and kill(-1, ...) would signal every process
    // this user may signal. The wait reaps the child and keeps it from overlapping with the next
    // server.
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    if (!logPath_.empty()) unlink(logPath_.c_str());
  }
  std::uint16_t port() const { return port_; }
  std::string Log() const {
    std::ifstream in(logPath_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Resident memory now and at its peak, in MB.
  std::pair<double, double> Memory() const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
    std::string key;
    double rss = 0, peak = 0, kb = 0;
    // Reads word by word, so lines with other labels just pass through key. "VmRSS: 20480 kB"
    // gives 20. VmHWM is the kernel's own high-water mark since the process started, so no
    // sampling is needed. Both results stay 0 if the file can't be read.
    while (in >> key) {
      if (key == "VmRSS:" && in >> kb) rss = kb / 1024;
      else if (key == "VmHWM:" && in >> kb) peak = kb / 1024;
    }
    return {rss, peak};
  }

 private:
  pid_t pid_ = -1;
  std::uint16_t port_ = 0;
  std::string logPath_;
};

// Takes a copy, so sorting leaves the caller's samples in order. With 150 samples p = 0.99 picks
// index 148; p = 1.0 would give index 150 and is clamped to 149, the largest value. An empty set
// gives 0.
double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

// Fill the client's room history with `bytes` of buffered calls of `textBytes` each, on its own view.
void FillHistory(RawClient& c, std::size_t bytes, std::size_t textBytes) {
  // Calls are gathered into packets of a little over 200,000 bytes, with a drain after each one.
  // The last, smaller packet goes out once the total is reached, and a lost connection ends the
  // filling early.
  std::vector<std::uint8_t> packet;
  std::size_t sent = 0;
  const std::int32_t view = c.actor() * kViewIdsPerActor + 1;
  const Message call = RpcMsg{0, RpcTarget::ToOthersBuffered, 0, view, "M",
                              textBytes ? WireValues{std::string(textBytes, 'x')} : WireValues{}};
  while (sent < bytes && c.connected()) {
    const std::size_t before = packet.size();
    Encode(call, packet);
    // Encode appends to the packet, so the growth is the encoded size of one call, overhead
    // included; `bytes` therefore counts more than the text.
    sent += packet.size() - before;
    if (packet.size() > 200000 || sent >= bytes) {
      c.SendBytes(packet);
      packet.clear();
      c.Drain(2000);
    }
  }
}

// Run `attack` on its own thread while the control room probes for `seconds`; report.
template <class Attack>
void UnderAttack(benchmark::State& state, const std::vector<std::string>& flags, double seconds, Attack&& attack) {
  // `attack` must set ready once its preparation is done, also when that fails, and must return
  // soon after stop is set, because the join below waits for it.
  ServerChild server;
  if (!server.Start(flags)) return state.SkipWithError("stackup-server did not start");
  auto echo = EchoServer::Start();
  if (!echo) return state.SkipWithError("echo server did not start");
  // Read before the load thread starts, so this is the idle server's figure.
  const double before = server.Memory().first;
  std::atomic<bool> stop{false};
  std::atomic<bool> ready{false};
  std::thread attacker([&] { attack(server.port(), stop, ready); });
  // After 60 seconds the probe starts even if the preparation hasn't finished.
  const auto until = Clock::now() + std::chrono::seconds(60);
  while (!ready && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  RoundTrips rt;
  std::string error;
  const bool probed = MeasureRoundTrips(server.port(), echo->port(), seconds, 5.0, rt, &error);
  stop = true;
  // Joined before any return: the thread uses this function's locals by reference, and destroying
  // a joinable std::thread terminates the process.
  attacker.join();
  if (!probed) return state.SkipWithError(error.c_str());
  // Read after the load thread has returned, so rss shows what the server still holds then, while
  // peak covers its whole life.
  const auto [rss, peak] = server.Memory();
  state.counters["server_rss_before_mb"] = before;
  state.counters["server_rss_after_mb"] = rss;
  state.counters["server_peak_rss_mb"] = peak;
  state.counters["control_rtt_p99_us"] = Percentile(rt.relayMicros, 0.99);
  state.counters["control_rtt_max_us"] = Percentile(rt.relayMicros, 1.0);
  state.counters["echo_rtt_p99_us"] = Percentile(rt.echoMicros, 0.99);
  state.counters["control_samples"] = static_cast<double>(rt.relayMicros.size());
}

void BM_AttackJoinChurn(benchmark::State& state) {
  for (auto _ : state) {
    // Declared outside the lambda because the load thread writes them and this thread reads them
    // after UnderAttack returns.
    std::atomic<int> joins{0}, refusals{0};
    UnderAttack(state, {}, 5.0, [&](std::uint16_t port, std::atomic<bool>& stop, std::atomic<bool>& ready) {
      RawClient host;
      // Setting ready on failure spares UnderAttack its 60-second wait. The cast to void lets the
      // assignment stand in the return statement of a lambda that returns nothing.
      if (!host.Connect(port, "attack") || !host.Enter(true)) return (void)(ready = true);
      FillHistory(host, 8u << 20, 1000);
      ready = true;
      RawClient churner;
      while (!stop) {
        if (!churner.connected() && !churner.Connect(port, "attack")) continue;
        // One connection is used for as many joins as the server allows; when it is closed, the
        // cause is checked below and the outer loop connects again.
        while (!stop && churner.connected()) {
          if (churner.Enter(false)) ++joins;
          churner.Send(LeaveRoomMsg{});
          churner.Service(0);
        }
        if (churner.cause() == DisconnectCause::JoinsTooOften) ++refusals;
        host.Service(0);
      }
    });
    state.counters["joins"] = joins.load();
    state.counters["refused_for_joining_too_often"] = refusals.load();
  }
}
// A single iteration already lasts seconds. Real time is used because the work happens in other
// threads and in the server process, which this thread's CPU time wouldn't show.
BENCHMARK(BM_AttackJoinChurn)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_AttackDestroyFlood(benchmark::State& state) {
  for (auto _ : state) {
    UnderAttack(state, {}, 4.0, [&](std::uint16_t port, std::atomic<bool>& stop, std::atomic<bool>& ready) {
      RawClient attacker;
      if (!attacker.Connect(port, "attack") || !attacker.Enter(true)) return (void)(ready = true);
      FillHistory(attacker, 8u << 20, 0);  // about 419k small calls
      ready = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the probe is measuring
      std::vector<std::uint8_t> packet;
      // The same formula as in FillHistory, so the destroys name the very view the buffered calls
      // were made on.
      const std::int32_t view = attacker.actor() * kViewIdsPerActor + 1;
      while (packet.size() < 250000) Encode(DestroyMsg{0, view}, packet);
      attacker.SendBytes(packet);
      while (!stop) attacker.Service(5);
    });
  }
}
BENCHMARK(BM_AttackDestroyFlood)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_AttackSlowReceiver(benchmark::State& state) {
  for (auto _ : state) {
    std::atomic<int> cause{0};
    UnderAttack(state, {}, 8.0, [&](std::uint16_t port, std::atomic<bool>& stop, std::atomic<bool>& ready) {
      RawClient sender, receiver;
      if (!sender.Connect(port, "attack") || !sender.Enter(true)) return (void)(ready = true);
      if (!receiver.Connect(port, "attack") || !receiver.Enter(false)) return (void)(ready = true);
      ready = true;
      std::vector<std::uint8_t> packet;
      // ToOthers, not the buffered target FillHistory uses: the load here is live traffic to the
      // receiver.
      const Message call = RpcMsg{0, RpcTarget::ToOthers, 0, sender.actor() * kViewIdsPerActor + 1, "M",
                                  WireValues{std::string(1000, 'x')}};
      for (int i = 0; i < 50; ++i) Encode(call, packet);  // 50 KB every 10 ms: 5 MB/s
      auto nextReceive = Clock::now();
      while (!stop) {
        sender.SendBytes(packet);
        sender.Service(10);
        if (Clock::now() >= nextReceive && receiver.connected()) {
          receiver.Service(0);
          // Advances from the planned time, not from now, so a late turn doesn't lower the average
          // of five services a second.
          nextReceive += std::chrono::milliseconds(200);
        }
      }
      // Copied out because the receiver is destroyed when the lambda returns.
      cause = static_cast<int>(receiver.cause());
    });
    state.counters["receiver_ended_too_far_behind"] = cause == static_cast<int>(DisconnectCause::TooFarBehind);
  }
}
BENCHMARK(BM_AttackSlowReceiver)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_AttackManyHistories(benchmark::State& state) {
  for (auto _ : state) {
    // The rooms offer 100 x 8 = 800 MiB, over twelve times the budget. The address limit is raised
    // because all these clients and the probe come from 127.0.0.1.
    UnderAttack(state, {"--history-budget-mib", "64", "--max-per-address", "200"}, 3.0,
                [&](std::uint16_t port, std::atomic<bool>& stop, std::atomic<bool>& ready) {
                  std::vector<std::unique_ptr<RawClient>> rooms;
                  for (int i = 0; i < 100 && !stop; ++i) {
                    auto c = std::make_unique<RawClient>();
                    // A name of its own for each client keeps the rooms apart. A failure ends the
                    // building, and the rooms made so far carry on.
                    if (!c->Connect(port, "attack-" + std::to_string(i)) || !c->Enter(true)) break;
                    FillHistory(*c, 8u << 20, 1000);
                    // Rooms filled earlier are serviced between fills, since this one thread runs
                    // all the clients.
                    for (auto& r : rooms) r->Service(0);
                    rooms.push_back(std::move(c));
                  }
                  // Set only after the last fill, so the probe normally measures with all the
                  // histories in place.
                  ready = true;
                  while (!stop)
                    for (auto& r : rooms) r->Service(1);
                });
  }
}
BENCHMARK(BM_AttackManyHistories)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
