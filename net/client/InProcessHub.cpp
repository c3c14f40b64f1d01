/*
 * Simulates the link between clients and room servers with one time-ordered queue. A client's
 * Transport and a region's Sink both put events in through Enqueue, which fixes the arrival time;
 * Pump takes out what is due, and Deliver hands it to the server or to the client's inbox, which
 * Poll empties. An endpoint's index in endpoints_ doubles as its peer number on the server. Time
 * moves only through Advance, and chance comes only from the seeded generator.
 */
#include "net/client/InProcessHub.h"

#include <algorithm>

namespace stackup::net {

struct InProcessHub::Endpoint {
  bool active = false;           // a connection is up or being made
  std::uint32_t generation = 0;  // which connection; late packets of an older one are dropped
  Sink* server = nullptr;        // set by Connect
  std::vector<TransportEvent> inbox;
  double lastArrival[2] = {0, 0};  // [toServer], per direction, to keep order under jitter
};

struct InProcessHub::InFlight {
  std::size_t endpoint;
  std::uint32_t generation;
  bool toServer;
  Sink* server;  // the server the endpoint was talking to when this was sent
  TransportEvent event;
};

class InProcessHub::Sink final : public ServerSink {
 public:
  // The server's rate limits run on the hub's clock, so a run stays the same run.
  Sink(InProcessHub& hub, ServerConfig config, LogSink log)
      : hub_(hub),
        server_(std::move(config), *this, std::move(log), [&hub] { return static_cast<std::uint64_t>(hub.now() * 1000); }) {}
  RoomServer& server() { return server_; }

  void Send(PeerId peer, Channel channel, std::span<const std::uint8_t> packet) override {
    TransportEvent e;
    e.kind = TransportEvent::Kind::Packet;
    e.channel = channel;
    e.data.assign(packet.begin(), packet.end());
    hub_.Enqueue(peer, false, std::move(e));
  }
  void Disconnect(PeerId peer, DisconnectCause cause) override {
    TransportEvent e;
    e.kind = TransportEvent::Kind::Disconnected;
    e.cause = cause;
    hub_.Enqueue(peer, false, std::move(e));
  }

 private:
  InProcessHub& hub_;
  RoomServer server_;
};

class InProcessHub::Transport final : public ClientTransport {
 public:
  Transport(InProcessHub& hub, std::size_t endpoint) : hub_(hub), endpoint_(endpoint) {}
  ~Transport() override { Disconnect(); }

  void Connect(const std::string& region) override {
    Endpoint& ep = *hub_.endpoints_[endpoint_];
    if (ep.active) return;
    ep.active = true;
    // The new number makes anything still on its way to the client from an earlier connection fail
    // the check in Deliver, so a quick reconnect does not receive old packets.
    ++ep.generation;
    ep.inbox.clear();
    hub_.server(region);
    ep.server = hub_.servers_[region].get();
    TransportEvent e;
    e.kind = TransportEvent::Kind::Connected;
    hub_.Enqueue(endpoint_, true, std::move(e));
  }
  void Send(Channel channel, std::span<const std::uint8_t> packet) override {
    TransportEvent e;
    e.kind = TransportEvent::Kind::Packet;
    e.channel = channel;
    e.data.assign(packet.begin(), packet.end());
    hub_.Enqueue(endpoint_, true, std::move(e));
  }
  void Flush() override {}
  void Poll(std::vector<TransportEvent>& out) override {
    // Pumping here lets packets that are already due, such as those sent with zero latency, arrive
    // without another Advance.
    hub_.Pump();
    auto& inbox = hub_.endpoints_[endpoint_]->inbox;
    for (auto& e : inbox) out.push_back(std::move(e));
    inbox.clear();
  }
  void Disconnect() override {
    Endpoint& ep = *hub_.endpoints_[endpoint_];
    if (!ep.active) return;
    // Events still travelling to this client are dropped from here on, while the notice below
    // travels to the server like any other event.
    ep.active = false;
    ep.inbox.clear();
    TransportEvent e;
    e.kind = TransportEvent::Kind::Disconnected;
    e.cause = DisconnectCause::ClientRequest;
    hub_.Enqueue(endpoint_, true, std::move(e));
  }

 private:
  InProcessHub& hub_;
  std::size_t endpoint_;
};

InProcessHub::InProcessHub(std::uint64_t seed, ServerConfig config, LogSink serverLog)
    : config_(std::move(config)), serverLog_(std::move(serverLog)), rngState_(seed) {}

InProcessHub::~InProcessHub() = default;

double InProcessHub::Random01() {
  // splitmix64: small, fast, and the same on every platform.
  std::uint64_t z = (rngState_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  // The shift keeps the top 53 bits, which a double holds exactly, and the factor is 2^-53, so the
  // result is at least 0 and below 1.
  return static_cast<double>(z >> 11) * (1.0 / 9007199254740992.0);
}

std::unique_ptr<ClientTransport> InProcessHub::CreateTransport() {
  endpoints_.push_back(std::make_unique<Endpoint>());
  return std::make_unique<Transport>(*this, endpoints_.size() - 1);
}

RoomServer& InProcessHub::server(const std::string& region) {
  auto& slot = servers_[region];
  if (!slot) {
    ServerConfig c = config_;
    c.region = region;
    slot = std::make_unique<Sink>(*this, c, serverLog_);
  }
  return slot->server();
}

void InProcessHub::Enqueue(std::size_t endpoint, bool toServer, TransportEvent event) {
  const bool unreliable = event.kind == TransportEvent::Kind::Packet && event.channel == Channel::Unreliable;
  // Only unreliable packets draw a number here, and only when loss is set. As the draw stays below
  // 1, a loss of 1 drops every one of them.
  if (unreliable && conditions_.loss > 0 && Random01() < conditions_.loss) return;
  double due = now_ + conditions_.latency + (conditions_.jitter > 0 ? conditions_.jitter * Random01() : 0);
  Endpoint& ep = *endpoints_[endpoint];
  double& last = ep.lastArrival[toServer ? 0 : 1];
  // Jitter may not reorder a direction. If the first packet is due at 0.14 and the next draws
  // 0.11, the next is raised to 0.14, and the sequence number in the key keeps it second.
  due = std::max(due, last);
  last = due;
  queue_.emplace(std::make_pair(due, nextSeq_++),
                 InFlight{endpoint, ep.generation, toServer, toServer ? ep.server : nullptr, std::move(event)});
}

void InProcessHub::Advance(double seconds) {
  // The clock jumps the whole step before anything is delivered, so replies are timed from the new
  // time. With latency 0.05, Advance(0.2) delivers a request, but its reply is due 0.05 later and
  // waits for another call.
  now_ += seconds;
  Pump();
}

void InProcessHub::Deliver(InFlight& item) {
  Endpoint& ep = *endpoints_[item.endpoint];
  if (!item.toServer) {
    if (!ep.active || item.generation != ep.generation) return;
    if (item.event.kind == TransportEvent::Kind::Disconnected) ep.active = false;
    ep.inbox.push_back(std::move(item.event));
    return;
  }
  // A reconnect may have moved the endpoint to another region while this was on its way.
  if (!item.server) return;
  RoomServer& server = item.server->server();
  const auto peer = static_cast<PeerId>(item.endpoint);
  switch (item.event.kind) {
    case TransportEvent::Kind::Connected:
      // The client sees Connected only after its request has crossed to the server, been accepted
      // and been answered across the link.
      if (server.OnConnect(peer)) {
        TransportEvent e;
        e.kind = TransportEvent::Kind::Connected;
        Enqueue(item.endpoint, false, std::move(e));
      }
      break;
    case TransportEvent::Kind::Packet:
      server.OnReceive(peer, item.event.channel, item.event.data);
      break;
    case TransportEvent::Kind::Disconnected:
      server.OnDisconnect(peer);
      break;
  }
}

void InProcessHub::Pump() {
  // A call that comes back in while an item is being delivered returns at once; the outer loop
  // picks up whatever it queued.
  if (pumping_) return;
  pumping_ = true;
  for (;;) {
    bool any = false;
    while (!queue_.empty() && queue_.begin()->first.first <= now_) {
      // The item leaves the queue before delivery because Deliver may add new items to it.
      auto node = queue_.extract(queue_.begin());
      Deliver(node.mapped());
      any = true;
    }
    if (!any) break;
    // Flushing may queue packets that are due at once under zero latency, so the loop repeats
    // until a pass delivers nothing.
    for (auto& [region, sink] : servers_) sink->server().Flush();
  }
  pumping_ = false;
}

}  // namespace stackup::net
