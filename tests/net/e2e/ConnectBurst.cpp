/*
 * Opens many ENet connections from one socket and records how the server answers them. The
 * constructor queues and sends the attempts, Run services the host and turns its events into one
 * Outcome per attempt, and the counting methods read those outcomes afterwards, so they mean
 * little before Run. SendHalfOpenConnect stands apart: it builds a handshake's first datagram by
 * hand and sends it without an ENet host.
 */
#include "tests/net/e2e/ConnectBurst.h"

#include <arpa/inet.h>
#include <enet/enet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace stackup::net::test {

ConnectBurst::ConnectBurst(int port, int count) : outcomes_(static_cast<std::size_t>(count)) {
  enet_initialize();
  // A null address makes a host that accepts no incoming connections, with one peer slot per
  // attempt and no bandwidth limits.
  host_ = enet_host_create(nullptr, static_cast<std::size_t>(count), kChannelCount, 0, 0);
  ENetAddress address{};
  enet_address_set_host_ip(&address, "127.0.0.1");
  address.port = static_cast<enet_uint16>(port);
  for (int i = 0; i < count && host_; ++i) enet_host_connect(host_, &address, kChannelCount, 0);
  enet_host_flush(host_);
}

ConnectBurst::~ConnectBurst() {
  if (host_) enet_host_destroy(host_);
  enet_deinitialize();
}

void ConnectBurst::Run(double seconds) {
  if (!host_) return;
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  ENetEvent ev;
  while (std::chrono::steady_clock::now() < until) {
    while (enet_host_service(host_, &ev, 5) > 0) {
      // The peer's position in the host's array is the attempt's index: the host has as many slots
      // as outcomes_ has entries.
      Outcome& o = outcomes_[static_cast<std::size_t>(ev.peer - host_->peers)];
      if (ev.type == ENET_EVENT_TYPE_CONNECT) {
        o.connected = o.answered = true;
      } else if (ev.type == ENET_EVENT_TYPE_DISCONNECT) {
        // A disconnect with data 0, as ENet reports when an attempt times out, leaves an
        // unconnected attempt silent; one that had connected stays answered.
        o.answered = o.answered || ev.data > 0;
        o.cause = static_cast<DisconnectCause>(ev.data);
      } else if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
        enet_packet_destroy(ev.packet);
      }
    }
  }
}

// Attempts that have had no disconnect event still hold None and are counted under it.
int ConnectBurst::Count(DisconnectCause cause) const {
  int n = 0;
  for (const Outcome& o : outcomes_) n += o.cause == cause;
  return n;
}

int ConnectBurst::connected() const {
  int n = 0;
  for (const Outcome& o : outcomes_) n += o.connected;
  return n;
}

int ConnectBurst::silent() const {
  int n = 0;
  for (const Outcome& o : outcomes_) n += !o.answered;
  return n;
}

void SendHalfOpenConnect(int port, std::uint32_t connectId) {
  struct {
    enet_uint16 peerId;
    enet_uint16 sentTime;
    ENetProtocolConnect connect;
  } __attribute__((packed)) datagram{};
  // The maximum peer ID means no peer is assigned yet, and the flag tells the receiver that
  // sentTime follows, which ENet needs before it will acknowledge a command.
  datagram.peerId = ENET_HOST_TO_NET_16(static_cast<enet_uint16>(static_cast<int>(ENET_PROTOCOL_MAXIMUM_PEER_ID) |
                                                                   static_cast<int>(ENET_PROTOCOL_HEADER_FLAG_SENT_TIME)));
  datagram.connect.header.command = static_cast<enet_uint8>(static_cast<int>(ENET_PROTOCOL_COMMAND_CONNECT) |
                                                              static_cast<int>(ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE));
  datagram.connect.header.channelID = 0xFF;
  datagram.connect.header.reliableSequenceNumber = ENET_HOST_TO_NET_16(1);
  datagram.connect.outgoingPeerID = 0;
  datagram.connect.incomingSessionID = 0xFF;
  datagram.connect.outgoingSessionID = 0xFF;
  datagram.connect.mtu = ENET_HOST_TO_NET_32(1392);
  datagram.connect.windowSize = ENET_HOST_TO_NET_32(ENET_PROTOCOL_MAXIMUM_WINDOW_SIZE);
  datagram.connect.channelCount = ENET_HOST_TO_NET_32(kChannelCount);
  datagram.connect.packetThrottleInterval = ENET_HOST_TO_NET_32(ENET_PEER_PACKET_THROTTLE_INTERVAL);
  datagram.connect.packetThrottleAcceleration = ENET_HOST_TO_NET_32(ENET_PEER_PACKET_THROTTLE_ACCELERATION);
  datagram.connect.packetThrottleDeceleration = ENET_HOST_TO_NET_32(ENET_PEER_PACKET_THROTTLE_DECELERATION);
  // Left in host byte order, since ENet treats it as an opaque token that the server echoes.
  datagram.connect.connectID = connectId;
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<std::uint16_t>(port));
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  sendto(fd, &datagram, sizeof datagram, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  close(fd);
}

}  // namespace stackup::net::test
