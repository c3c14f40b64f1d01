// bench_net: the room server on loopback under the load of 250 rooms of four clients, each
// client sending 20 state snapshots and 5 remote calls a second. Reports what the server
// relays per second, how much of its one core that costs (and so what one core sustains),
// the share of deliveries lost, and the round trip through it against a bare ENet echo
// measured at the same moments. In the same run a bare ENet relay (the same clients, rooms
// and messages; each packet forwarded unread to the other members) carries the same load,
// and bare_ratio is our deliveries per core-second over its.
//   Arg = load multiplier: 1 is the game's rates; 2 and 4 raise them on the same 1000 clients
//   (their frame rate rises with the load so a client may send a snapshot each frame).
//   saturation_load is the load at which the server's one core would be busy all the time.
// BM_RoomServerLogic measures the room logic alone (no sockets), to show where the time goes.
#include <benchmark/benchmark.h>
#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "net/loadtest/BareRelay.h"
#include "net/loadtest/EchoServer.h"
#include "net/loadtest/LoadGenerator.h"
#include "net/loadtest/RoundTripProbe.h"
#include "net/loadtest/ThreadPriority.h"
#include "net/protocol/MessageCodec.h"
#include "net/server/EnetServer.h"

namespace {

using namespace stackup::net;

double ThreadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

// The room server on its own thread, publishing its counters and CPU time after every loop.
class ServerThread {
 public:
  bool Start(std::string* error) {
    EnetServerOptions options;
    options.port = 0;
    options.room.maxUsers = 1100;
    options.maxPerAddress = 4095;  // every load client is on 127.0.0.1
    server_ = EnetServer::Create(options, nullptr, error);
    if (!server_) return false;
    thread_ = std::thread([this] {
      pthread_setname_np(pthread_self(), "room-server");
      RaiseThreadPriority();
      while (!stop_.load(std::memory_order_relaxed)) {
        server_->ServiceOnce(1);
        const ServerStats& s = server_->rooms().stats();
        messagesIn_.store(s.messagesIn, std::memory_order_relaxed);
        deliveries_.store(s.deliveries, std::memory_order_relaxed);
        cpu_.store(ThreadCpuSeconds(), std::memory_order_relaxed);
        passes_.store(server_->passes(), std::memory_order_relaxed);
        users_.store(server_->rooms().userCount(), std::memory_order_relaxed);
      }
    });
    return true;
  }
  ~ServerThread() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  std::uint16_t port() const { return server_->port(); }
  struct Snapshot {
    std::chrono::steady_clock::time_point wall;
    double cpu;
    std::uint64_t messagesIn, deliveries, passes, users;
  };
  Snapshot Take() const {
    return {std::chrono::steady_clock::now(), cpu_.load(), messagesIn_.load(), deliveries_.load(), passes_.load(),
            users_.load()};
  }

 private:
  std::unique_ptr<EnetServer> server_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<double> cpu_{0};
  std::atomic<std::uint64_t> messagesIn_{0}, deliveries_{0}, passes_{0}, users_{0};
};

void BM_RoomServerRelay(benchmark::State& state) {
  const double load = static_cast<double>(state.range(0));
  for (auto _ : state) {
    std::string error;
    ServerThread server;
    if (!server.Start(&error)) return state.SkipWithError(error.c_str());
    auto echo = EchoServer::Start();
    if (!echo) return state.SkipWithError("echo server did not start");
    LoadOptions options;
    options.port = server.port();
    options.statesPerSecond = 20 * load;
    options.callsPerSecond = 5 * load;
    options.frameRate = std::max(60.0, 30.0 * load);
    const double recipients = options.playersPerRoom - 1;
    auto clients = std::make_unique<LoadGenerator>(options);
    if (!clients->Start(&error)) return state.SkipWithError(error.c_str());
    std::this_thread::sleep_for(std::chrono::seconds(2));  // every client sending at its rate

    const auto a = server.Take();
    const std::uint64_t sentA = clients->sent(), receivedA = clients->received();
    RoundTrips rt;
    if (!MeasureRoundTrips(server.port(), echo->port(), 8.0, 5.0, rt, &error))
      return state.SkipWithError(error.c_str());
    const auto b = server.Take();
    const double sent = static_cast<double>(clients->sent() - sentA);
    const double received = static_cast<double>(clients->received() - receivedA);
    clients.reset();

    // The bare relay under the same load.
    auto bare = BareRelay::Start(1100, &error);
    if (!bare) return state.SkipWithError(error.c_str());
    options.port = bare->port();
    clients = std::make_unique<LoadGenerator>(options);
    if (!clients->Start(&error)) return state.SkipWithError(error.c_str());
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const auto ba = bare->Take();
    const std::uint64_t bareSentA = clients->sent(), bareReceivedA = clients->received();
    std::this_thread::sleep_for(std::chrono::seconds(6));
    const auto bb = bare->Take();
    const double bareSent = static_cast<double>(clients->sent() - bareSentA);
    const double bareReceived = static_cast<double>(clients->received() - bareReceivedA);
    clients.reset();
    const double bareCpu = bb.cpuSeconds - ba.cpuSeconds;
    const double bareOut = static_cast<double>(bb.deliveries - ba.deliveries);

    const double wall = std::chrono::duration<double>(b.wall - a.wall).count();
    const double cpu = b.cpu - a.cpu;
    const double in = static_cast<double>(b.messagesIn - a.messagesIn);
    const double out = static_cast<double>(b.deliveries - a.deliveries);
    state.counters["offered_msgs_per_s"] = 1000 * 25 * load;
    state.counters["relayed_in_per_s"] = in / wall;
    state.counters["deliveries_per_s"] = out / wall;
    state.counters["server_core_busy"] = cpu / wall;
    state.counters["passes_per_s"] = static_cast<double>(b.passes - a.passes) / wall;
    state.counters["one_core_deliveries_per_s"] = cpu > 0 ? out / cpu : 0;
    state.counters["one_core_relayed_in_per_s"] = cpu > 0 ? in / cpu : 0;
    state.counters["users_at_end"] = static_cast<double>(b.users);  // 1001 when nobody was dropped
    state.counters["loss"] = sent > 0 ? std::max(0.0, 1 - received / (sent * recipients)) : 0;
    state.counters["saturation_load"] = cpu > 0 ? load * wall / cpu : 0;
    state.counters["bare_one_core_deliveries_per_s"] = bareCpu > 0 ? bareOut / bareCpu : 0;
    state.counters["bare_core_busy"] = bareCpu / 6.0;
    state.counters["bare_loss"] = bareSent > 0 ? std::max(0.0, 1 - bareReceived / (bareSent * recipients)) : 0;
    state.counters["bare_ratio"] = bareCpu > 0 && cpu > 0 && bareOut > 0 ? (out / cpu) / (bareOut / bareCpu) : 0;
    const double relay99 = Percentile(rt.relayMicros, 0.99), echo99 = Percentile(rt.echoMicros, 0.99);
    state.counters["rtt_relay_p50_us"] = Percentile(rt.relayMicros, 0.5);
    state.counters["rtt_relay_p99_us"] = relay99;
    state.counters["rtt_echo_p50_us"] = Percentile(rt.echoMicros, 0.5);
    state.counters["rtt_echo_p99_us"] = echo99;
    state.counters["rtt_p99_ratio"] = echo99 > 0 ? relay99 / echo99 : 0;
    state.counters["rtt_samples"] = static_cast<double>(std::min(rt.relayMicros.size(), rt.echoMicros.size()));
  }
}
// The room server's own logic without sockets: one pass over 1000 clients' worth of
// messages (each client one state and, every fourth pass, one call), then the flush.
void BM_RoomServerLogic(benchmark::State& state) {
  struct NullSink final : ServerSink {
    std::uint64_t bytes = 0;
    void Send(PeerId, Channel, std::span<const std::uint8_t> p) override { bytes += p.size(); }
    void Disconnect(PeerId, DisconnectCause) override {}
  } sink;
  ServerConfig config;
  config.maxUsers = 1100;
  RoomServer server(config, sink, nullptr);
  std::vector<std::uint8_t> packet;
  auto feed = [&](PeerId peer, const Message& m, Channel ch) {
    packet.clear();
    Encode(m, packet);
    server.OnReceive(peer, ch, packet);
  };
  constexpr int kClients = 1000;
  for (PeerId p = 0; p < kClients; ++p) {
    server.OnConnect(p);
    feed(p, HelloMsg{kProtocolVersion, "room-" + std::to_string(p / 4), "1.1", "bench"}, Channel::Reliable);
    feed(p, p % 4 == 0 ? Message(CreateRoomMsg{4}) : Message(JoinRandomMsg{}), Channel::Reliable);
  }
  server.Flush();
  std::vector<std::vector<std::uint8_t>> states(kClients), calls(kClients);
  for (PeerId p = 0; p < kClients; ++p) {
    const std::int32_t view = static_cast<std::int32_t>(p % 4 + 1) * kViewIdsPerActor + 1;
    Encode(StateMsg{0, view, 1, {WireVec3{1, 2, 3}, WireQuat{}, 1.5f, true}}, states[p]);
    Encode(RpcMsg{0, RpcTarget::ToOthers, 0, view, "IsShootTrue", {}}, calls[p]);
  }
  std::uint64_t pass = 0;
  const auto before = server.stats().deliveries;
  for (auto _ : state) {
    for (PeerId p = 0; p < kClients; ++p) {
      server.OnReceive(p, Channel::Unreliable, states[p]);
      if (pass % 4 == 0) server.OnReceive(p, Channel::Reliable, calls[p]);
    }
    server.Flush();
    ++pass;
  }
  state.counters["deliveries_per_s"] =
      benchmark::Counter(static_cast<double>(server.stats().deliveries - before), benchmark::Counter::kIsRate);
  state.counters["dropped"] = static_cast<double>(server.stats().dropped);
}
BENCHMARK(BM_RoomServerLogic)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_RoomServerRelay)->Arg(1)->Arg(2)->Arg(4)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
