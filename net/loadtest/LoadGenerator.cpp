#include "net/loadtest/LoadGenerator.h"

#include <enet/enet.h>

#include <chrono>
#include <thread>
#include <vector>

#include "net/protocol/MessageCodec.h"

namespace stackup::net {
namespace {

using Clock = std::chrono::steady_clock;

enum class ClientPhase : std::uint8_t { Connecting, Greeted, InRoom, Gone };

struct Client {
  ENetPeer* peer = nullptr;
  int room = 0;
  bool creator = false;
  bool joinSent = false;
  ClientPhase phase = ClientPhase::Connecting;
  std::int32_t actor = 0;
  double nextState = 0;
  double nextCall = 0;
  std::uint16_t sequence = 0;
};

}  // namespace

struct LoadGenerator::Worker {
  ENetHost* host = nullptr;
  std::vector<Client> clients;
  std::vector<std::uint8_t> buffer;
  std::thread thread;
};

LoadGenerator::LoadGenerator(LoadOptions options) : options_(options) {}

LoadGenerator::~LoadGenerator() { Stop(); }

bool LoadGenerator::Start(std::string* error) {
  if (enet_initialize() != 0) {
    if (error) *error = "ENet could not be initialised";
    return false;
  }
  const int total = options_.rooms * options_.playersPerRoom;
  roomReady_ = std::make_unique<std::atomic<bool>[]>(static_cast<std::size_t>(options_.rooms));
  workers_ = std::make_unique<Worker[]>(static_cast<std::size_t>(options_.threads));
  for (int i = 0; i < total; ++i) {
    Client c;
    c.room = i / options_.playersPerRoom;
    c.creator = i % options_.playersPerRoom == 0;
    // Spread the clients' send times over the interval so the load is even, not bursts.
    c.nextState = 1.0 + (i % 97) / 97.0 / options_.statesPerSecond;
    c.nextCall = 1.0 + (i % 89) / 89.0 / options_.callsPerSecond;
    workers_[static_cast<std::size_t>(i % options_.threads)].clients.push_back(c);
  }
  const auto start = Clock::now();
  for (int w = 0; w < options_.threads; ++w) {
    Worker& worker = workers_[static_cast<std::size_t>(w)];
    worker.thread = std::thread([this, &worker, start] {
      worker.host = enet_host_create(nullptr, worker.clients.size(), kChannelCount, 0, 0);
      if (!worker.host) return;
      ENetAddress address{};
      enet_address_set_host_ip(&address, "127.0.0.1");
      address.port = options_.port;
      for (std::size_t i = 0; i < worker.clients.size(); ++i) {
        worker.clients[i].peer = enet_host_connect(worker.host, &address, kChannelCount, 0);
        if (worker.clients[i].peer) worker.clients[i].peer->data = &worker.clients[i];
      }
      auto send = [&](Client& c, const Message& m, Channel ch) {
        worker.buffer.clear();
        Encode(m, worker.buffer);
        ENetPacket* p = enet_packet_create(worker.buffer.data(), worker.buffer.size(),
                                           ch == Channel::Reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
        enet_peer_send(c.peer, static_cast<enet_uint8>(ch), p);
      };
      const WireValues pose = {WireVec3{1, 2, 3}, WireQuat{0, 0.7071f, 0, 0.7071f}, 1.5f, true};
      ENetEvent ev;
      while (!stop_.load(std::memory_order_relaxed)) {
        const double now = std::chrono::duration<double>(Clock::now() - start).count();
        while (enet_host_service(worker.host, &ev, 0) > 0) {
          Client* c = ev.peer ? static_cast<Client*>(ev.peer->data) : nullptr;
          if (!c) {
            if (ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
            continue;
          }
          if (ev.type == ENET_EVENT_TYPE_CONNECT) {
            c->phase = ClientPhase::Greeted;
            send(*c, HelloMsg{kProtocolVersion, "bench-room-" + std::to_string(c->room), "1.1", "bench"},
                 Channel::Reliable);
            if (c->creator) send(*c, CreateRoomMsg{static_cast<std::uint8_t>(options_.playersPerRoom)}, Channel::Reliable);
          } else if (ev.type == ENET_EVENT_TYPE_DISCONNECT) {
            c->phase = ClientPhase::Gone;
          } else if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
            FrameReader reader({ev.packet->data, ev.packet->dataLength});
            RawFrame f;
            std::uint64_t frames = 0;
            while (reader.Next(f)) {
              ++frames;
              if (f.type == MessageType::Joined) {
                auto m = Decode(f.type, f.body);
                if (!m) continue;
                c->actor = std::get<JoinedMsg>(*m).actor;
                c->phase = ClientPhase::InRoom;
                c->nextState = std::max(c->nextState, now);
                c->nextCall = std::max(c->nextCall, now);
                if (c->creator) roomReady_[static_cast<std::size_t>(c->room)] = true;
                inRoom_.fetch_add(1);
              } else if (f.type == MessageType::NoRoomFound) {
                c->joinSent = false;
              }
            }
            received_.fetch_add(frames, std::memory_order_relaxed);
            enet_packet_destroy(ev.packet);
          }
        }
        std::uint64_t sentNow = 0;
        for (Client& c : worker.clients) {
          if (c.phase == ClientPhase::Greeted && !c.creator && !c.joinSent &&
              roomReady_[static_cast<std::size_t>(c.room)].load(std::memory_order_relaxed)) {
            c.joinSent = true;
            send(c, JoinRandomMsg{}, Channel::Reliable);
          }
          if (c.phase != ClientPhase::InRoom) continue;
          const std::int32_t view = c.actor * kViewIdsPerActor + 1;
          if (now >= c.nextState) {
            c.nextState += 1.0 / options_.statesPerSecond;
            send(c, StateMsg{0, view, ++c.sequence, pose}, Channel::Unreliable);
            ++sentNow;
          }
          if (now >= c.nextCall) {
            c.nextCall += 1.0 / options_.callsPerSecond;
            send(c, RpcMsg{0, RpcTarget::ToOthers, 0, view, "IsShootTrue", {}}, Channel::Reliable);
            ++sentNow;
          }
        }
        sent_.fetch_add(sentNow, std::memory_order_relaxed);
        enet_host_flush(worker.host);
        std::this_thread::sleep_for(std::chrono::microseconds(500));
      }
      for (Client& c : worker.clients)
        if (c.peer) enet_peer_disconnect_now(c.peer, static_cast<enet_uint32>(DisconnectCause::ClientRequest));
      enet_host_flush(worker.host);
      enet_host_destroy(worker.host);
      worker.host = nullptr;
    });
  }
  const auto until = Clock::now() + std::chrono::seconds(60);
  while (inRoom_.load() < total && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (inRoom_.load() < total) {
    if (error) *error = std::to_string(inRoom_.load()) + " of " + std::to_string(total) + " clients got into rooms";
    return false;
  }
  return true;
}

void LoadGenerator::Stop() {
  if (!workers_) return;
  stop_ = true;
  for (int w = 0; w < options_.threads; ++w)
    if (workers_[static_cast<std::size_t>(w)].thread.joinable()) workers_[static_cast<std::size_t>(w)].thread.join();
  workers_.reset();
  enet_deinitialize();
}

}  // namespace stackup::net
