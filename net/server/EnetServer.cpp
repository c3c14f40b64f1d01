#include "net/server/EnetServer.h"

#include <arpa/inet.h>
#include <enet/enet.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace stackup::net {
namespace {

std::uint64_t NowMs() {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

std::string AddressText(const ENetAddress& a) {
  char ip[64] = "?";
  enet_address_get_host_ip(&a, ip, sizeof ip);
  return std::string(ip) + ":" + std::to_string(a.port);
}

bool InHandshake(ENetPeerState s) {
  return s == ENET_PEER_STATE_ACKNOWLEDGING_CONNECT || s == ENET_PEER_STATE_CONNECTION_PENDING ||
         s == ENET_PEER_STATE_CONNECTION_SUCCEEDED;
}

// A reliable packet's bytes stay counted against its peer until ENet frees it (once it is
// acknowledged, or the peer is reset); an unreliable one until it has been sent.
void ReleaseQueued(ENetPacket* packet) {
  auto* queued = static_cast<std::size_t*>(packet->userData);
  if (queued) *queued -= std::min(*queued, packet->dataLength);
}

}  // namespace

struct EnetServer::Impl final : ServerSink {
  ENetHost* host = nullptr;
  LogSink log;
  std::unique_ptr<RoomServer> rooms;
  bool initialised = false;
  std::uint64_t passes = 0;
  std::size_t maxPerAddress = 16;
  bool shuttingDown = false;
  // Per slot: bytes queued towards the peer, when it was last heard from, when its handshake began.
  std::unique_ptr<std::size_t[]> queued;
  std::vector<std::uint64_t> lastHeard;
  std::vector<std::uint64_t> handshakeSince;
  std::uint64_t nextSweepMs = 0;

  ~Impl() override {
    if (host) {
      host->compressor.context = nullptr;  // ours, not a compressor's: nothing for ENet to destroy
      enet_host_destroy(host);
    }
    if (initialised) enet_deinitialize();
  }

  PeerId IdOf(const ENetPeer* peer) const { return static_cast<PeerId>(peer - host->peers); }

  void Send(PeerId peer, Channel channel, std::span<const std::uint8_t> packet) override {
    const bool reliable = channel == Channel::Reliable;
    ENetPacket* p = enet_packet_create(packet.data(), packet.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (!p) return;
    queued[peer] += p->dataLength;
    p->userData = &queued[peer];
    p->freeCallback = ReleaseQueued;
    if (enet_peer_send(&host->peers[peer], static_cast<enet_uint8>(channel), p) < 0) enet_packet_destroy(p);
  }

  void Disconnect(PeerId peer, DisconnectCause cause) override {
    // A peer too far behind would take its whole backlog's time to leave; it goes now.
    if (cause == DisconnectCause::TooFarBehind) enet_peer_disconnect(&host->peers[peer], static_cast<enet_uint32>(cause));
    else enet_peer_disconnect_later(&host->peers[peer], static_cast<enet_uint32>(cause));
  }

  std::size_t Queued(PeerId peer) const override { return queued[peer]; }

  // Every datagram passes here before ENet reads it.
  static int Intercept(ENetHost* host, ENetEvent*) {
    return static_cast<Impl*>(host->compressor.context)->OnDatagram();
  }

  int OnDatagram() {
    const std::size_t length = host->receivedDataLength;
    if (length < 2) return 0;
    enet_uint16 field;
    std::memcpy(&field, host->receivedData, 2);
    field = ENET_NET_TO_HOST_16(field);
    const enet_uint16 flags = field & ENET_PROTOCOL_HEADER_FLAG_MASK;
    const enet_uint16 peerId = field & ~(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK);
    if (peerId < host->peerCount) {
      const ENetPeer& p = host->peers[peerId];
      if (p.address.host == host->receivedAddress.host && p.address.port == host->receivedAddress.port)
        lastHeard[peerId] = NowMs();
      return 0;
    }
    if (peerId != ENET_PROTOCOL_MAXIMUM_PEER_ID || (flags & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED)) return 0;
    const std::size_t headerSize = (flags & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) ? sizeof(ENetProtocolHeader) : 2;
    ENetProtocolConnect connect;
    if (length < headerSize + sizeof connect) return 0;
    std::memcpy(&connect, host->receivedData + headerSize, sizeof connect);
    if ((connect.header.command & ENET_PROTOCOL_COMMAND_MASK) != ENET_PROTOCOL_COMMAND_CONNECT) return 0;
    const DisconnectCause cause = Admit(connect);
    if (cause == DisconnectCause::None) return 0;
    Refuse(connect, cause);
    return 1;
  }

  // Whether a connection attempt may go on to ENet's handshake.
  DisconnectCause Admit(const ENetProtocolConnect& connect) const {
    if (shuttingDown) return DisconnectCause::ServerShutdown;
    // The common case under a flood of attempts, answered without looking at every slot.
    if (rooms->userCount() >= rooms->config().maxUsers) return DisconnectCause::MaxUsersReached;
    bool freeSlot = false;
    std::size_t fromAddress = 0, handshakes = 0;
    const ENetAddress& from = host->receivedAddress;
    for (std::size_t i = 0; i < host->peerCount; ++i) {
      const ENetPeer& p = host->peers[i];
      if (p.state == ENET_PEER_STATE_DISCONNECTED) {
        freeSlot = true;
        continue;
      }
      handshakes += InHandshake(p.state);
      if (p.address.host != from.host) continue;
      // A repeated attempt of a handshake under way is ENet's to ignore.
      if (p.address.port == from.port && p.connectID == connect.connectID) return DisconnectCause::None;
      ++fromAddress;
    }
    // Handshakes under way count against the cap: each may become a user.
    if (rooms->userCount() + handshakes >= rooms->config().maxUsers || !freeSlot)
      return DisconnectCause::MaxUsersReached;
    if (fromAddress >= maxPerAddress) return DisconnectCause::TooManyFromAddress;
    return DisconnectCause::None;
  }

  // Answer an attempt with a disconnect carrying the cause, without taking a slot: the
  // client's connecting peer ends at once with that cause.
  void Refuse(const ENetProtocolConnect& connect, DisconnectCause cause) {
    struct {
      enet_uint16 peerId;
      ENetProtocolDisconnect disconnect;
    } __attribute__((packed)) reply{};
    reply.peerId = connect.outgoingPeerID;  // already in network order
    reply.disconnect.header.command = ENET_PROTOCOL_COMMAND_DISCONNECT;
    reply.disconnect.header.channelID = 0xFF;
    reply.disconnect.data = ENET_HOST_TO_NET_32(static_cast<enet_uint32>(cause));
    ENetBuffer buffer{&reply, sizeof reply};
    enet_socket_send(host->socket, &host->receivedAddress, &buffer, 1);
    rooms->LogRefusal("refused a connection from " + AddressText(host->receivedAddress) + ": " +
                      (cause == DisconnectCause::MaxUsersReached
                           ? "concurrent-user cap of " + std::to_string(rooms->config().maxUsers) + " reached"
                           : std::string(DisconnectCauseName(cause))));
  }

  // Drop handshakes that never complete and connected peers that have gone silent.
  void Sweep() {
    const std::uint64_t now = NowMs();
    if (now < nextSweepMs) return;
    // A server that was itself held up (a stalled process, a machine under swap) has not been
    // reading, so nobody's silence meanwhile counts against them: everyone starts afresh.
    if (nextSweepMs != 0 && now - nextSweepMs > 500) std::fill(lastHeard.begin(), lastHeard.end(), now);
    nextSweepMs = now + 50;
    for (std::size_t i = 0; i < host->peerCount; ++i) {
      ENetPeer& p = host->peers[i];
      if (InHandshake(p.state)) {
        if (handshakeSince[i] == 0) handshakeSince[i] = now;
        else if (now - handshakeSince[i] > EnetTimeouts::kHandshakeMs) {
          handshakeSince[i] = 0;
          enet_peer_reset(&p);
        }
        continue;
      }
      handshakeSince[i] = 0;
      if (p.state == ENET_PEER_STATE_CONNECTED && now - lastHeard[i] > EnetTimeouts::kSilenceMs) {
        rooms->OnDisconnect(static_cast<PeerId>(i));
        enet_peer_reset(&p);
      }
    }
  }

  void Dispatch(ENetEvent& ev) {
    switch (ev.type) {
      case ENET_EVENT_TYPE_CONNECT:
        if (shuttingDown) {
          enet_peer_disconnect(ev.peer, static_cast<enet_uint32>(DisconnectCause::ServerShutdown));
          break;
        }
        lastHeard[IdOf(ev.peer)] = NowMs();
        enet_peer_ping_interval(ev.peer, EnetTimeouts::kPingIntervalMs);
        rooms->OnConnect(IdOf(ev.peer));
        break;
      case ENET_EVENT_TYPE_RECEIVE:
        if (!shuttingDown)
          rooms->OnReceive(IdOf(ev.peer), ev.channelID == 0 ? Channel::Reliable : Channel::Unreliable,
                           {ev.packet->data, ev.packet->dataLength});
        enet_packet_destroy(ev.packet);
        break;
      case ENET_EVENT_TYPE_DISCONNECT:
        rooms->OnDisconnect(IdOf(ev.peer));
        break;
      case ENET_EVENT_TYPE_NONE:
        break;
    }
  }
};

EnetServer::EnetServer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
EnetServer::~EnetServer() = default;

std::unique_ptr<EnetServer> EnetServer::Create(const EnetServerOptions& options, LogSink log, std::string* error) {
  auto impl = std::make_unique<Impl>();
  impl->log = log ? std::move(log) : [](std::string_view) {};
  if (enet_initialize() != 0) {
    if (error) *error = "ENet could not be initialised";
    return nullptr;
  }
  impl->initialised = true;
  ENetAddress address{};
  if (enet_address_set_host_ip(&address, options.address.c_str()) != 0) {
    if (error) *error = "not an IPv4 address: " + options.address;
    return nullptr;
  }
  address.port = options.port;
  // A few slots beyond the cap for handshakes under way; attempts past the cap are answered
  // without a slot (see Admit).
  const std::size_t slots = std::min<std::size_t>(options.room.maxUsers + 16, ENET_PROTOCOL_MAXIMUM_PEER_ID);
  impl->queued = std::make_unique<std::size_t[]>(slots);
  impl->lastHeard.assign(slots, 0);
  impl->handshakeSince.assign(slots, 0);
  impl->maxPerAddress = options.maxPerAddress;
  impl->host = enet_host_create(&address, slots, kChannelCount, 0, 0);
  if (!impl->host) {
    if (error) *error = "cannot bind UDP " + options.address + ":" + std::to_string(options.port);
    return nullptr;
  }
  // No client message comes near these; they only bound what one peer can make us hold.
  impl->host->maximumPacketSize = 256 * 1024;
  impl->host->maximumWaitingData = 1024 * 1024;
  // ENet gives its intercept hook no pointer of ours; the compressor's context is the one
  // per-host pointer, and with no compress or decompress function it carries only ours.
  impl->host->compressor.context = impl.get();
  impl->host->intercept = &Impl::Intercept;
  impl->rooms = std::make_unique<RoomServer>(options.room, *impl, impl->log);

  return std::unique_ptr<EnetServer>(new EnetServer(std::move(impl)));
}

std::uint16_t EnetServer::port() const { return impl_->host->address.port; }

const RoomServer& EnetServer::rooms() const { return *impl_->rooms; }

std::uint64_t EnetServer::passes() const { return impl_->passes; }

void EnetServer::ServiceOnce(int timeoutMs) {
  // enet_host_service sends what is queued before it reads or waits, so the packets queued
  // by the previous pass leave at the start of this one; a separate enet_host_flush would
  // walk every peer a second time per pass, which is most of the cost under load.
  ++impl_->passes;
  ENetEvent ev;
  int r = enet_host_service(impl_->host, &ev, static_cast<enet_uint32>(timeoutMs));
  while (r > 0) {
    impl_->Dispatch(ev);
    r = enet_host_check_events(impl_->host, &ev);
  }
  impl_->rooms->Flush();
  impl_->Sweep();
}

void EnetServer::Run(const std::atomic<bool>& stop, int pollMs) {
  while (!stop.load(std::memory_order_relaxed)) ServiceOnce(pollMs);
  Shutdown();
}

void EnetServer::Shutdown() {
  ENetHost* host = impl_->host;
  impl_->shuttingDown = true;
  for (std::size_t i = 0; i < host->peerCount; ++i) {
    const ENetPeerState s = host->peers[i].state;
    if (s == ENET_PEER_STATE_CONNECTED || InHandshake(s))
      enet_peer_disconnect(&host->peers[i], static_cast<enet_uint32>(DisconnectCause::ServerShutdown));
  }
  // Give the disconnect notices a short while to leave; peers that do not answer time out.
  // Attempts arriving meanwhile are refused with the same cause (see Admit).
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
  ENetEvent ev;
  while (std::chrono::steady_clock::now() < until) {
    if (enet_host_service(host, &ev, 10) > 0) impl_->Dispatch(ev);
  }
  enet_host_flush(host);
}

}  // namespace stackup::net
