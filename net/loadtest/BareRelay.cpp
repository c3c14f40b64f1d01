/*
 * Runs a minimal ENet relay on a thread of its own. Start binds the host and launches the loop,
 * which first reads a peer's frames to put it in a room, then forwards its packets without
 * decoding them. The room tables are locals of that thread and need no lock; only the counters and
 * the stop flag are shared, as atomics. The destructor must join the thread before the host goes
 * away.
 */
#include "net/loadtest/BareRelay.h"

#include <enet/enet.h>
#include <pthread.h>
#include <time.h>

#include <unordered_map>
#include <vector>

#include "net/loadtest/ThreadPriority.h"
#include "net/protocol/MessageCodec.h"

namespace stackup::net {
namespace {

// Counts the calling thread only, so the relay's loop has to call it itself.
double ThreadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

}  // namespace

// Created only after enet_initialize succeeded, so its destructor pairs each initialisation with
// one deinitialisation, also when binding failed and host is null.
struct BareRelay::Impl {
  ENetHost* host = nullptr;
  std::atomic<double> cpu{0};
  std::atomic<std::uint64_t> packetsIn{0}, deliveries{0};
  ~Impl() {
    if (host) enet_host_destroy(host);
    enet_deinitialize();
  }
};

std::unique_ptr<BareRelay> BareRelay::Start(std::size_t maxPeers, std::string* error) {
  if (enet_initialize() != 0) {
    if (error) *error = "ENet could not be initialised";
    return nullptr;
  }
  std::unique_ptr<BareRelay> relay(new BareRelay());
  relay->impl_ = std::make_unique<Impl>();
  ENetAddress address{};
  enet_address_set_host_ip(&address, "127.0.0.1");
  // Port 0 lets the system choose a free port, which is read back from the host after binding.
  address.port = 0;
  relay->impl_->host = enet_host_create(&address, maxPeers, kChannelCount, 0, 0);
  if (!relay->impl_->host) {
    if (error) *error = "bare relay could not bind";
    return nullptr;
  }
  relay->port_ = relay->impl_->host->address.port;
  relay->thread_ = std::thread([r = relay.get()] {
    pthread_setname_np(pthread_self(), "bare-relay");
    RaiseThreadPriority();
    ENetHost* host = r->impl_->host;
    // Per peer slot: its room (-1 until it joins); per room: its members' slots.
    std::vector<int> roomOf(host->peerCount, -1);
    std::vector<std::string> appOf(host->peerCount);
    std::unordered_map<std::string, int> roomIndex;
    std::vector<std::vector<std::size_t>> members;
    std::vector<std::uint8_t> reply;
    std::uint64_t in = 0, out = 0;
    ENetEvent ev;
    while (!r->stop_.load(std::memory_order_relaxed)) {
      // Waits up to 1 ms for the first event, which also bounds how long a stop request goes
      // unnoticed when idle; the inner loop then drains what is already queued.
      int got = enet_host_service(host, &ev, 1);
      while (got > 0) {
        // ENet keeps its peers in one array, so the pointer difference is a stable index into the
        // tables for as long as the peer is connected.
        const std::size_t slot = static_cast<std::size_t>(ev.peer - host->peers);
        if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
          const int room = roomOf[slot];
          if (room >= 0) {
            // The relay proper: the packet as it came, shared by every recipient.
            ENetPacket* p = enet_packet_create(ev.packet->data, ev.packet->dataLength,
                                               ev.channelID == 0 ? ENET_PACKET_FLAG_RELIABLE : 0);
            for (std::size_t m : members[static_cast<std::size_t>(room)]) {
              if (m == slot) continue;
              enet_peer_send(&host->peers[m], ev.channelID, p);
              ++out;
            }
            // ENet frees a packet after its last recipient is done with it. With no other member
            // in the room nobody holds a reference, so it must be freed here.
            if (p->referenceCount == 0) enet_packet_destroy(p);
            ++in;
          } else {
            // Setting up: the generator's hello names the room, its create or join puts it in.
            FrameReader reader({ev.packet->data, ev.packet->dataLength});
            RawFrame f;
            while (reader.Next(f)) {
              if (f.type == MessageType::Hello) {
                if (auto m = Decode(f.type, f.body)) appOf[slot] = std::get<HelloMsg>(*m).appId;
              } else if (f.type == MessageType::CreateRoom || f.type == MessageType::JoinRandom) {
                // The index is the current room count, taken only if the name is new: the first
                // name gets index 0 and room id 1, and its first two members become actors 1 and
                // 2.
                auto [it, added] = roomIndex.try_emplace(appOf[slot], static_cast<int>(members.size()));
                if (added) members.emplace_back();
                auto& list = members[static_cast<std::size_t>(it->second)];
                list.push_back(slot);
                roomOf[slot] = it->second;
                JoinedMsg joined;
                joined.roomId = it->second + 1;
                joined.actor = static_cast<std::int32_t>(list.size());
                joined.host = 1;
                reply.clear();
                Encode(joined, reply);
                enet_peer_send(ev.peer, 0, enet_packet_create(reply.data(), reply.size(), ENET_PACKET_FLAG_RELIABLE));
              }
            }
          }
          enet_packet_destroy(ev.packet);
        } else if (ev.type == ENET_EVENT_TYPE_DISCONNECT) {
          if (roomOf[slot] >= 0) std::erase(members[static_cast<std::size_t>(roomOf[slot])], slot);
          // ENet reuses peer slots, so the next client in this one must go through setup again.
          roomOf[slot] = -1;
        }
        got = enet_host_check_events(host, &ev);
      }
      r->impl_->cpu.store(ThreadCpuSeconds(), std::memory_order_relaxed);
      r->impl_->packetsIn.store(in, std::memory_order_relaxed);
      r->impl_->deliveries.store(out, std::memory_order_relaxed);
    }
  });
  return relay;
}

BareRelay::Snapshot BareRelay::Take() const {
  // Three separate loads: the values may come from different turns of the loop.
  return {impl_->cpu.load(), impl_->packetsIn.load(), impl_->deliveries.load()};
}

BareRelay::~BareRelay() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

}  // namespace stackup::net
