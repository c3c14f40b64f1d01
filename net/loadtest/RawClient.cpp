/*
 * Drives one bare ENet connection to a server on the local machine and keeps the handshake and
 * room state in a few flags. Connect and Enter send a message and then loop on Service, the one
 * place that handles ENet events and raises those flags, so nothing progresses unless Service is
 * called. Send encodes a typed message into a reused buffer, while SendBytes puts bytes on the
 * wire exactly as given. Connect has to succeed before Enter, because sends are dropped while
 * there is no connection.
 */
#include "net/loadtest/RawClient.h"

#include <enet/enet.h>

#include <chrono>

#include "net/protocol/MessageCodec.h"

namespace stackup::net {
namespace {
using Clock = std::chrono::steady_clock;
}

RawClient::RawClient() { enet_initialize(); }

// Close must run first, because the host has to be destroyed while ENet is still initialised.
RawClient::~RawClient() {
  Close();
  enet_deinitialize();
}

void RawClient::Close() {
  if (peer_) enet_peer_disconnect_now(peer_, static_cast<enet_uint32>(DisconnectCause::ClientRequest));
  if (host_) enet_host_destroy(host_);
  host_ = nullptr;
  peer_ = nullptr;
  connected_ = welcomed_ = joined_ = noRoom_ = false;
}

bool RawClient::Connect(std::uint16_t port, const std::string& app) {
  Close();
  // Close leaves cause_ alone, so the reason for the last disconnect stays readable until this
  // reset.
  cause_ = DisconnectCause::None;
  host_ = enet_host_create(nullptr, 1, kChannelCount, 0, 0);
  if (!host_) return false;
  ENetAddress a{};
  enet_address_set_host_ip(&a, "127.0.0.1");
  a.port = port;
  peer_ = enet_host_connect(host_, &a, kChannelCount, 0);
  if (!peer_) return false;
  // One 3 s deadline covers both waits: if connecting takes 2 s, only 1 s is left for the Welcome.
  const auto until = Clock::now() + std::chrono::seconds(3);
  while (!connected_ && peer_ && Clock::now() < until) Service(5);
  if (!connected()) return false;
  Send(HelloMsg{kProtocolVersion, app, "1.1", "attacker"});
  while (!welcomed_ && connected() && Clock::now() < until) Service(5);
  return welcomed_;
}

bool RawClient::Enter(bool create) {
  joined_ = noRoom_ = false;
  Send(create ? Message(CreateRoomMsg{4}) : Message(JoinRandomMsg{}));
  const auto until = Clock::now() + std::chrono::seconds(3);
  while (!joined_ && !noRoom_ && connected() && Clock::now() < until) Service(1);
  return joined_;
}

void RawClient::Send(const Message& m, Channel channel) {
  buffer_.clear();
  Encode(m, buffer_);
  SendBytes(buffer_, channel);
}

void RawClient::SendBytes(std::span<const std::uint8_t> packet, Channel channel) {
  if (!connected()) return;
  ENetPacket* p = enet_packet_create(packet.data(), packet.size(),
                                     channel == Channel::Reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
  // ENet takes over the packet only when the send succeeds; after a failure it is still ours to
  // free.
  if (enet_peer_send(peer_, static_cast<enet_uint8>(channel), p) < 0) enet_packet_destroy(p);
  enet_host_flush(host_);
}

void RawClient::Drain(int ms) {
  const auto until = Clock::now() + std::chrono::milliseconds(ms);
  while (connected() && Clock::now() < until &&
         (peer_->reliableDataInTransit > 0 || !enet_list_empty(&peer_->outgoingCommands) ||
          !enet_list_empty(&peer_->sentReliableCommands)))
    Service(1);
}

void RawClient::Service(int ms) {
  if (!host_) return;
  ENetEvent ev;
  int r = enet_host_service(host_, &ev, static_cast<enet_uint32>(ms));
  while (r > 0) {
    if (ev.type == ENET_EVENT_TYPE_CONNECT) {
      connected_ = true;
    } else if (ev.type == ENET_EVENT_TYPE_DISCONNECT) {
      cause_ = static_cast<DisconnectCause>(ev.data < kDisconnectCauseCount ? ev.data : 0);
      // ENet has already reset this peer, so dropping the pointer keeps Close from disconnecting
      // it again.
      peer_ = nullptr;
      connected_ = false;
    } else if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
      FrameReader reader({ev.packet->data, ev.packet->dataLength});
      RawFrame f;
      while (reader.Next(f)) {
        ++frames_;
        if (f.type == MessageType::Welcome) welcomed_ = true;
        if (f.type == MessageType::NoRoomFound) noRoom_ = true;
        if (f.type == MessageType::Joined) {
          if (auto m = Decode(f.type, f.body)) actor_ = std::get<JoinedMsg>(*m).actor;
          joined_ = true;
        }
      }
      enet_packet_destroy(ev.packet);
    }
    if (!host_) return;
    r = enet_host_check_events(host_, &ev);
  }
}

}  // namespace stackup::net
