#include "net/client/EnetClientTransport.h"

#include <enet/enet.h>

#include <chrono>
#include <charconv>

namespace stackup::net {
namespace {

// "host:port" -> ENet address; false when it does not parse.
std::uint64_t NowMs() {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

// A server not heard from for this long is gone. Both ends ping every 250 ms when nothing
// else flows, so a live server is this quiet only if every datagram of two seconds is lost.
constexpr std::uint64_t kServerSilenceMs = 2000;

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
    // ENet gives its intercept hook no pointer of ours; the compressor's context is the one
    // per-host pointer, and with no compress or decompress function it carries only ours.
    host_->compressor.context = this;
    host_->intercept = [](ENetHost* host, ENetEvent*) {
      static_cast<EnetClientTransport*>(host->compressor.context)->lastHeardMs_ = NowMs();
      return 0;
    };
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
          lastHeardMs_ = NowMs();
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
    if (host_ && connected_ && NowMs() - lastHeardMs_ > kServerSilenceMs) {
      TransportEvent e;
      e.kind = TransportEvent::Kind::Disconnected;
      e.cause = DisconnectCause::Timeout;
      out.push_back(std::move(e));
      enet_peer_reset(peer_);
      peer_ = nullptr;
      Close();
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
    if (host_) host_->compressor.context = nullptr;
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
  std::uint64_t lastHeardMs_ = 0;
  std::vector<TransportEvent> pending_;
};

}  // namespace

std::unique_ptr<ClientTransport> MakeEnetTransport(RegionTable regions) {
  return std::make_unique<EnetClientTransport>(std::move(regions));
}

}  // namespace stackup::net
