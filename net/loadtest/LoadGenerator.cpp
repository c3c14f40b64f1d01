/*
 * Simulates many game clients over ENet and counts the messages they exchange. Start deals clients
 * to sockets and sockets to worker threads, then waits until all clients are in rooms. Each worker
 * services its sockets once per frame: incoming events move clients through their phases, then
 * clients in a room send what is due. Sockets and clients belong to one worker; threads share only
 * atomics, among them the per-room flags that tell joiners their room exists. Stop joins the
 * workers before freeing them.
 */
#include "net/loadtest/LoadGenerator.h"

#include <enet/enet.h>

#include <chrono>
#include <thread>
#include <vector>

#include "net/protocol/MessageCodec.h"

namespace stackup::net {
namespace {

using Clock = std::chrono::steady_clock;

// Connecting becomes Greeted when ENet connects and the hello is queued, InRoom when Joined
// arrives, and Gone on disconnect. Only InRoom clients send states and calls.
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

// Clients on one socket. The socket is serviced once per frame, at its own phase, so each
// client sends (and acknowledges) at most once a frame, as the game does.
struct Socket {
  ENetHost* host = nullptr;
  std::vector<Client> clients;
  double nextFrame = 0;
};

}  // namespace

struct LoadGenerator::Worker {
  std::vector<Socket> sockets;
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
  // Rounded up: 1000 clients at 16 per socket need 63 sockets, the last holding 8. The inner
  // loop's std::min stops at the total.
  const int socketCount = (total + options_.clientsPerSocket - 1) / options_.clientsPerSocket;
  const double frame = 1.0 / options_.frameRate;
  roomReady_ = std::make_unique<std::atomic<bool>[]>(static_cast<std::size_t>(options_.rooms));
  workers_ = std::make_unique<Worker[]>(static_cast<std::size_t>(options_.threads));
  for (int s = 0; s < socketCount; ++s) {
    Socket socket;
    socket.nextFrame = frame * s / socketCount;  // phases spread over the frame
    for (int i = s * options_.clientsPerSocket; i < std::min(total, (s + 1) * options_.clientsPerSocket); ++i) {
      Client c;
      c.room = i / options_.playersPerRoom;
      c.creator = i % options_.playersPerRoom == 0;
      // Spread the clients' sends over their intervals so the load is even, not in bursts.
      c.nextState = (i % 7) * frame;
      c.nextCall = (i % 13) * frame;
      socket.clients.push_back(c);
    }
    workers_[static_cast<std::size_t>(s % options_.threads)].sockets.push_back(std::move(socket));
  }
  const auto start = Clock::now();
  for (int w = 0; w < options_.threads; ++w) {
    Worker& worker = workers_[static_cast<std::size_t>(w)];
    worker.thread = std::thread([this, &worker, start, frame] {
      ENetAddress address{};
      enet_address_set_host_ip(&address, "127.0.0.1");
      address.port = options_.port;
      for (Socket& s : worker.sockets) {
        s.host = enet_host_create(nullptr, s.clients.size(), kChannelCount, 0, 0);
        if (!s.host) continue;
        for (Client& c : s.clients) {
          c.peer = enet_host_connect(s.host, &address, kChannelCount, 0);
          // Events find their client through this pointer, so the clients vector must not grow or
          // move from here on.
          if (c.peer) c.peer->data = &c;
        }
      }
      // ENet copies the bytes into the packet, so one buffer per worker serves all sends. The
      // packet is only queued here; the flush at the end of the frame sends it.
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
        for (Socket& s : worker.sockets) {
          if (!s.host || now < s.nextFrame) continue;
          s.nextFrame += frame;
          // At 60 frames a second, a socket 100 ms late runs one frame now and the next one a full
          // frame later, instead of six in a row.
          if (s.nextFrame < now) s.nextFrame = now + frame;  // fell behind: skip, do not burst
          while (enet_host_service(s.host, &ev, 0) > 0) {
            Client* c = ev.peer ? static_cast<Client*>(ev.peer->data) : nullptr;
            if (!c) {
              if (ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
              continue;
            }
            if (ev.type == ENET_EVENT_TYPE_CONNECT) {
              c->phase = ClientPhase::Greeted;
              // Each room has its own application identifier, so a random join can only match the
              // room meant for that client.
              send(*c, HelloMsg{kProtocolVersion, "bench-room-" + std::to_string(c->room), "1.1", "bench"},
                   Channel::Reliable);
              if (c->creator)
                send(*c, CreateRoomMsg{static_cast<std::uint8_t>(options_.playersPerRoom)}, Channel::Reliable);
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
                  // Turns the start offset into a time. Without it, a client that joined late
                  // would be overdue and send on successive frames to catch up.
                  c->nextState += now;
                  c->nextCall += now;
                  if (c->creator) roomReady_[static_cast<std::size_t>(c->room)] = true;
                  inRoom_.fetch_add(1);
                } else if (f.type == MessageType::NoRoomFound) {
                  // The room was not found; clearing the flag makes the client ask again in the
                  // send pass below.
                  c->joinSent = false;
                }
              }
              // Counts messages, not packets, and includes replies to the setup; sent_ counts only
              // states and calls.
              received_.fetch_add(frames, std::memory_order_relaxed);
              enet_packet_destroy(ev.packet);
            }
          }
          std::uint64_t sentNow = 0;
          for (Client& c : s.clients) {
            // Joiners hold back until their creator is in the room, which may happen on another
            // worker's thread.
            if (c.phase == ClientPhase::Greeted && !c.creator && !c.joinSent &&
                roomReady_[static_cast<std::size_t>(c.room)].load(std::memory_order_relaxed)) {
              c.joinSent = true;
              send(c, JoinRandomMsg{}, Channel::Reliable);
            }
            if (c.phase != ClientPhase::InRoom) continue;
            // The first identifier after the start of the actor's own range, so dividing by
            // kViewIdsPerActor gives the actor back.
            const std::int32_t view = c.actor * kViewIdsPerActor + 1;
            if (now >= c.nextState) {
              // Advancing from the due time, not from now, keeps the average rate although sends
              // happen only on frame boundaries.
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
          enet_host_flush(s.host);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(250));
      }
      for (Socket& s : worker.sockets) {
        if (!s.host) continue;
        for (Client& c : s.clients)
          if (c.peer) enet_peer_disconnect_now(c.peer, static_cast<enet_uint32>(DisconnectCause::ClientRequest));
        enet_host_flush(s.host);
        enet_host_destroy(s.host);
        s.host = nullptr;
      }
    });
  }
  // Sockets that failed to open leave their clients uncounted, so that failure also shows up as
  // this timeout. The workers keep running after a false return until Stop or the destructor.
  const auto until = Clock::now() + std::chrono::seconds(60);
  while (inRoom_.load() < total && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (inRoom_.load() < total) {
    if (error) *error = std::to_string(inRoom_.load()) + " of " + std::to_string(total) + " clients got into rooms";
    return false;
  }
  return true;
}

void LoadGenerator::Stop() {
  // Makes a call before Start, or a second one from the destructor, do nothing, and keeps
  // enet_deinitialize paired with one initialisation.
  if (!workers_) return;
  stop_ = true;
  for (int w = 0; w < options_.threads; ++w)
    if (workers_[static_cast<std::size_t>(w)].thread.joinable()) workers_[static_cast<std::size_t>(w)].thread.join();
  // Safe only after the joins, since each thread holds a reference to its Worker.
  workers_.reset();
  enet_deinitialize();
}

}  // namespace stackup::net
