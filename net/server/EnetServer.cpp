#include "net/server/EnetServer.h"

#include <enet/enet.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace stackup::net {

struct EnetServer::Impl final : ServerSink {
  ENetHost* host = nullptr;
  LogSink log;
  std::unique_ptr<RoomServer> rooms;
  bool initialised = false;
  std::uint64_t passes = 0;

  ~Impl() override {
    if (host) enet_host_destroy(host);
    if (initialised) enet_deinitialize();
  }

  PeerId IdOf(const ENetPeer* peer) const { return static_cast<PeerId>(peer - host->peers); }

  void Send(PeerId peer, Channel channel, std::span<const std::uint8_t> packet) override {
    const bool reliable = channel == Channel::Reliable;
    ENetPacket* p = enet_packet_create(packet.data(), packet.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (!p) return;
    if (enet_peer_send(&host->peers[peer], static_cast<enet_uint8>(channel), p) < 0) enet_packet_destroy(p);
  }

  void Disconnect(PeerId peer, DisconnectCause cause) override {
    enet_peer_disconnect_later(&host->peers[peer], static_cast<enet_uint32>(cause));
  }

  void Dispatch(ENetEvent& ev) {
    switch (ev.type) {
      case ENET_EVENT_TYPE_CONNECT:
        rooms->OnConnect(IdOf(ev.peer));
        break;
      case ENET_EVENT_TYPE_RECEIVE:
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
  // A few slots beyond the cap, so a refused peer can still be told why.
  const std::size_t slots = std::min<std::size_t>(options.room.maxUsers + 16, ENET_PROTOCOL_MAXIMUM_PEER_ID);
  impl->host = enet_host_create(&address, slots, kChannelCount, 0, 0);
  if (!impl->host) {
    if (error) *error = "cannot bind UDP " + options.address + ":" + std::to_string(options.port);
    return nullptr;
  }
  // No client message comes near these; they only bound what one peer can make us hold.
  impl->host->maximumPacketSize = 256 * 1024;
  impl->host->maximumWaitingData = 1024 * 1024;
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
}

void EnetServer::Run(const std::atomic<bool>& stop, int pollMs) {
  while (!stop.load(std::memory_order_relaxed)) ServiceOnce(pollMs);
  Shutdown();
}

void EnetServer::Shutdown() {
  ENetHost* host = impl_->host;
  for (std::size_t i = 0; i < host->peerCount; ++i)
    if (host->peers[i].state == ENET_PEER_STATE_CONNECTED)
      enet_peer_disconnect(&host->peers[i], static_cast<enet_uint32>(DisconnectCause::ServerShutdown));
  // Give the disconnect notices a short while to leave; peers that do not answer time out.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
  ENetEvent ev;
  while (std::chrono::steady_clock::now() < until) {
    if (enet_host_service(host, &ev, 10) > 0 && ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
  }
  enet_host_flush(host);
}

}  // namespace stackup::net
