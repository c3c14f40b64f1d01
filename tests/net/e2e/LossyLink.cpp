/*
 * Relays UDP between one client and a server through two loopback sockets, losing some datagrams
 * and holding back the rest. A single thread receives on both sides, draws loss and delay, and
 * queues the survivors by due time until they are sent on from the opposite socket. The
 * constructor opens the sockets before it starts the thread, and the destructor ends the thread
 * before it closes them.
 */
#include "tests/net/e2e/LossyLink.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <queue>
#include <random>
#include <vector>

namespace stackup::net::test {

namespace {

// Port 0 in the zeroed address lets the system choose a free port, which getsockname then reads
// back; pass null when the number isn't needed.
int BindLoopback(int* port) {
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  if (port) *port = ntohs(a.sin_port);
  return fd;
}

}  // namespace

LossyLink::LossyLink(int serverPort, double loss, int delayMs, int jitterMs) : serverPort_(serverPort) {
  clientFd_ = BindLoopback(&port_);
  serverFd_ = BindLoopback(nullptr);
  thread_ = std::thread([=, this] { Loop(loss, delayMs, jitterMs); });
}

LossyLink::~LossyLink() {
  stop_ = true;
  // Joining first keeps Loop from using a descriptor that is already closed; its 1 ms poll timeout
  // lets it see stop_ soon.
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
  // std::greater puts the earliest due time on top. Jitter can therefore reorder traffic: a
  // datagram delayed 200 ms leaves after one received 50 ms later and delayed 100 ms.
  std::priority_queue<Datagram, std::vector<Datagram>, std::greater<>> due;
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
    poll(fds, 2, 1);
    for (int side = 0; side < 2; ++side) {
      if (!(fds[side].revents & POLLIN)) continue;
      sockaddr_in from{};
      socklen_t len = sizeof from;
      const ssize_t n = recvfrom(fds[side].fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
      if (n <= 0) continue;
      if (side == 0) {
        client = from;
        haveClient = true;
      }
      // The coin lies in [0, 1), so a loss of 0 drops nothing and 1 drops everything.
      if (coin(rng) < loss) continue;
      due.push({Clock::now() + std::chrono::milliseconds(delayMs + jitter(rng)), side == 0,
                std::vector<std::uint8_t>(buf, buf + n)});
    }
    while (!due.empty() && due.top().at <= Clock::now()) {
      const Datagram& d = due.top();
      if (d.toServer) {
        sendto(serverFd_, d.bytes.data(), d.bytes.size(), 0, reinterpret_cast<const sockaddr*>(&server), sizeof server);
      } else if (haveClient) {
        sendto(clientFd_, d.bytes.data(), d.bytes.size(), 0, reinterpret_cast<const sockaddr*>(&client), sizeof client);
      }
      due.pop();
    }
  }
}

}  // namespace stackup::net::test
