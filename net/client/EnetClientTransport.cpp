#include "net/client/EnetClientTransport.h"

#include <enet/enet.h>

#include <charconv>

namespace stackup::net {
namespace {

// "host:port" -> ENet address; false when it does not parse.
bool ParseAddress(const std::string& text, ENetAddress& out) {
  const auto colon = text.rfind(':');
  if (colon == std::string::npos) return false;
  unsigned port = 0;
  const char* first = text.data() + colon + 1;
  const char* last = text.data() + text.size();
  auto [end, ec] = std::from_chars(first, last, port);
  if (ec != std::errc{} || end != last || port == 0 || port > 65535) return false;
  if (enet_address_set_host_ip(&out, text.substr(0, colon).c_str()) != 0) return false;
  out.port = static_cast<enet_uint16>(port);
  return true;
}

class EnetClientTransport final : public ClientTransport {
 public:
  explicit EnetClientTransport(RegionTable regions) : regions_(std::move(regions)) {
    initialised_ = enet_initialize() == 0;
  }
  ~EnetClientTransport() override {
    Disconnect();
    if (initialised_) enet_deinitialize();
  }

  void Connect(const std::string& region) override {
    if (host_) return;
    auto it = regions_.find(region);
    ENetAddress address{};
    if (it == regions_.end() || !ParseAddress(it->second, address)) return Fail(DisconnectCause::UnknownRegion);
    host_ = initialised_ ? enet_host_create(nullptr, 1, kChannelCount, 0, 0) : nullptr;
    if (!host_) return Fail(DisconnectCause::Unreachable);
    peer_ = enet_host_connect(host_, &address, kChannelCount, 0);
    if (!peer_) return Fail(DisconnectCause::Unreachable);
    // A server that does not answer is given up within 5 s, and so is one that falls silent.
    enet_peer_timeout(peer_, 0, 3000, 5000);
    // Ping the server every 250 ms when nothing else flows, so it can tell a quiet client
    // from a dead one within two seconds (the server does the same the other way).
    enet_peer_ping_interval(peer_, 250);
    enet_host_flush(host_);
  }

  void Send(Channel channel, std::span<const std::uint8_t> packet) override {
    if (!peer_ || !connected_) return;
    ENetPacket* p = enet_packet_create(packet.data(), packet.size(),
                                       channel == Channel::Reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (p && enet_peer_send(peer_, static_cast<enet_uint8>(channel), p) < 0) enet_packet_destroy(p);
  }

  void Flush() override {
    if (host_) enet_host_flush(host_);
  }

  void Poll(std::vector<TransportEvent>& out) override {
    for (auto& e : pending_) out.push_back(std::move(e));
    pending_.clear();
    if (!host_) return;
    ENetEvent ev;
    while (host_ && enet_host_service(host_, &ev, 0) > 0) {
      TransportEvent e;
      switch (ev.type) {
        case ENET_EVENT_TYPE_CONNECT:
          connected_ = true;
          e.kind = TransportEvent::Kind::Connected;
          out.push_back(std::move(e));
          break;
        case ENET_EVENT_TYPE_RECEIVE:
          e.kind = TransportEvent::Kind::Packet;
          e.channel = ev.channelID == 0 ? Channel::Reliable : Channel::Unreliable;
          e.data.assign(ev.packet->data, ev.packet->data + ev.packet->dataLength);
          enet_packet_destroy(ev.packet);
          out.push_back(std::move(e));
          break;
        case ENET_EVENT_TYPE_DISCONNECT: {
          e.kind = TransportEvent::Kind::Disconnected;
          // The server says why in the disconnect code; silence means it never answered or timed out.
          if (ev.data > 0 && ev.data < kDisconnectCauseCount) e.cause = static_cast<DisconnectCause>(ev.data);
          else e.cause = connected_ ? DisconnectCause::Timeout : DisconnectCause::Unreachable;
          out.push_back(std::move(e));
          peer_ = nullptr;
          Close();
          break;
        }
        case ENET_EVENT_TYPE_NONE:
          break;
      }
    }
  }

  void Disconnect() override {
    if (peer_) {
      enet_peer_disconnect_now(peer_, static_cast<enet_uint32>(DisconnectCause::ClientRequest));
      peer_ = nullptr;
    }
    Close();
    pending_.clear();
  }

 private:
  void Fail(DisconnectCause cause) {
    TransportEvent e;
    e.kind = TransportEvent::Kind::Disconnected;
    e.cause = cause;
    pending_.push_back(std::move(e));
    Close();
  }
  void Close() {
    if (host_) enet_host_destroy(host_);
    host_ = nullptr;
    peer_ = nullptr;
    connected_ = false;
  }

  RegionTable regions_;
  bool initialised_ = false;
  ENetHost* host_ = nullptr;
  ENetPeer* peer_ = nullptr;
  bool connected_ = false;
  std::vector<TransportEvent> pending_;
};

}  // namespace

std::unique_ptr<ClientTransport> MakeEnetTransport(RegionTable regions) {
  return std::make_unique<EnetClientTransport>(std::move(regions));
}

}  // namespace stackup::net
