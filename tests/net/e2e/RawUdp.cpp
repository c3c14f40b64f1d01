/*
 * Produces awkward UDP traffic for a server under test, in three independent parts. ConnectBurst
 * starts many ENet attempts in its constructor, gathers their fates in Run and sums them up
 * afterwards. SendHalfOpenConnect writes one raw handshake datagram and leaves. LossyLink runs a
 * relay thread from construction to destruction, passing datagrams both ways through a queue
 * ordered by due time.
 */
#include "tests/net/e2e/RawUdp.h"

#include <arpa/inet.h>
#include <enet/enet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <queue>
#include <random>

namespace stackup::net::test {

ConnectBurst::ConnectBurst(int port, int count) : outcomes_(static_cast<std::size_t>(count)) {
  enet_initialize();
  host_ = enet_host_create(nullptr, static_cast<std::size_t>(count), kChannelCount, 0, 0);
  ENetAddress address{};
  enet_address_set_host_ip(&address, "127.0.0.1");
  address.port = static_cast<enet_uint16>(port);
  for (int i = 0; i < count && host_; ++i) enet_host_connect(host_, &address, kChannelCount, 0);
  // Sends the queued connects now, so the burst leaves before Run is called instead of at its
  // first service.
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
    // Each wait lasts up to 5 ms, and the deadline is checked again once no event is left to take.
    while (enet_host_service(host_, &ev, 5) > 0) {
      Outcome& o = outcomes_[static_cast<std::size_t>(ev.peer - host_->peers)];
      if (ev.type == ENET_EVENT_TYPE_CONNECT) {
        // These flags are not cleared by a later disconnect, so an attempt that connected and was
        // then ended counts in both connected() and Count(cause).
        o.connected = o.answered = true;
      } else if (ev.type == ENET_EVENT_TYPE_DISCONNECT) {
        o.answered = o.answered || ev.data > 0;
        o.cause = static_cast<DisconnectCause>(ev.data);
      } else if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
        enet_packet_destroy(ev.packet);
      }
    }
  }
}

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

// Covers attempts with no event as well as those that ended with data 0 before connecting.
int ConnectBurst::silent() const {
  int n = 0;
  for (const Outcome& o : outcomes_) n += !o.answered;
  return n;
}

void SendHalfOpenConnect(int port, std::uint32_t connectId) {
  // Packed so the two header fields and the command lie back to back, as they do on the wire;
  // zeroing leaves the fields not set below at 0.
  struct {
    enet_uint16 peerId;
    enet_uint16 sentTime;
    ENetProtocolConnect connect;
  } __attribute__((packed)) datagram{};
  datagram.peerId = ENET_HOST_TO_NET_16(static_cast<enet_uint16>(static_cast<int>(ENET_PROTOCOL_MAXIMUM_PEER_ID) |
                                                                   static_cast<int>(ENET_PROTOCOL_HEADER_FLAG_SENT_TIME)));
  // The acknowledge flag marks the command as reliable, as ENet's own connect is.
  datagram.connect.header.command = static_cast<enet_uint8>(static_cast<int>(ENET_PROTOCOL_COMMAND_CONNECT) |
                                                              static_cast<int>(ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE));
  datagram.connect.header.channelID = 0xFF;
  datagram.connect.header.reliableSequenceNumber = ENET_HOST_TO_NET_16(1);
  datagram.connect.outgoingPeerID = 0;
  // 0xFF says there is no earlier session, so the server picks the session numbers itself.
  datagram.connect.incomingSessionID = 0xFF;
  datagram.connect.outgoingSessionID = 0xFF;
  datagram.connect.mtu = ENET_HOST_TO_NET_32(1392);
  datagram.connect.windowSize = ENET_HOST_TO_NET_32(ENET_PROTOCOL_MAXIMUM_WINDOW_SIZE);
  datagram.connect.channelCount = ENET_HOST_TO_NET_32(kChannelCount);
  datagram.connect.packetThrottleInterval = ENET_HOST_TO_NET_32(ENET_PEER_PACKET_THROTTLE_INTERVAL);
  datagram.connect.packetThrottleAcceleration = ENET_HOST_TO_NET_32(ENET_PEER_PACKET_THROTTLE_ACCELERATION);
  datagram.connect.packetThrottleDeceleration = ENET_HOST_TO_NET_32(ENET_PEER_PACKET_THROTTLE_DECELERATION);
  datagram.connect.connectID = connectId;
  // The socket is never bound, so the system gives it a source port; repeated calls share the
  // address but not a fixed port.
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<std::uint16_t>(port));
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  sendto(fd, &datagram, sizeof datagram, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  // Closing at once means the server's reply finds no one, and the handshake stays half open until
  // the server gives up on it.
  close(fd);
}

namespace {

int BindLoopback(int* port) {
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  // The system has chosen the port by now, and this is how its number becomes known.
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  if (port) *port = ntohs(a.sin_port);
  return fd;
}

}  // namespace

LossyLink::LossyLink(int serverPort, double loss, int delayMs, int jitterMs) : serverPort_(serverPort) {
  clientFd_ = BindLoopback(&port_);
  serverFd_ = BindLoopback(nullptr);
  // The settings are captured by value because the thread outlives the constructor's parameters.
  thread_ = std::thread([=, this] { Loop(loss, delayMs, jitterMs); });
}

LossyLink::~LossyLink() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  close(clientFd_);
  close(serverFd_);
}

void LossyLink::Loop(double loss, int delayMs, int jitterMs) {
  using Clock = std::chrono::steady_clock;
  struct Datagram {
    Clock::time_point at;
    bool toServer;
    std::vector<std::uint8_t> bytes;
    bool operator>(const Datagram& o) const { return at > o.at; }
  };
  std::priority_queue<Datagram, std::vector<Datagram>, std::greater<>> due;
  // A fixed seed repeats the same draws on each run, though which datagram meets which draw still
  // depends on arrival order.
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> coin(0, 1);
  std::uniform_int_distribution<int> jitter(-jitterMs, jitterMs);
  sockaddr_in client{};
  bool haveClient = false;
  sockaddr_in server{};
  server.sin_family = AF_INET;
  server.sin_port = htons(static_cast<std::uint16_t>(serverPort_));
  server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::uint8_t buf[4096];
  while (!stop_) {
    pollfd fds[2] = {{clientFd_, POLLIN, 0}, {serverFd_, POLLIN, 0}};
    // The 1 ms timeout keeps the loop turning without traffic, so due datagrams leave on time and
    // stop_ is noticed.
    poll(fds, 2, 1);
    for (int side = 0; side < 2; ++side) {
      if (!(fds[side].revents & POLLIN)) continue;
      sockaddr_in from{};
      socklen_t len = sizeof from;
      const ssize_t n = recvfrom(fds[side].fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
      if (n <= 0) continue;
      if (side == 0) {
        // Learned before the loss draw, so even a dropped datagram tells the relay where replies
        // go; the latest sender is the client.
        client = from;
        haveClient = true;
      }
      if (coin(rng) < loss) continue;
      // With delayMs 150 and jitterMs 50 the hold is 100 to 200 ms; a negative sum is simply due
      // at once.
      due.push({Clock::now() + std::chrono::milliseconds(delayMs + jitter(rng)), side == 0,
                std::vector<std::uint8_t>(buf, buf + n)});
    }
    while (!due.empty() && due.top().at <= Clock::now()) {
      // The reference points into the queue, so pop has to wait until the bytes are sent.
      const Datagram& d = due.top();
      if (d.toServer) {
        sendto(serverFd_, d.bytes.data(), d.bytes.size(), 0, reinterpret_cast<const sockaddr*>(&server), sizeof server);
      } else if (haveClient) {
        // Replies leave from clientFd_, the port the client sends to, so they appear to come from
        // its server.
        sendto(clientFd_, d.bytes.data(), d.bytes.size(), 0, reinterpret_cast<const sockaddr*>(&client), sizeof client);
      }
      due.pop();
    }
  }
}

}  // namespace stackup::net::test
