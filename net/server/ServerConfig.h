#pragma once
// Settings of one room-server process.
#include <cstddef>
#include <cstdint>
#include <string>

namespace stackup::net {

struct ServerConfig {
  std::string region = "EU";     // the one region this process serves
  std::size_t maxUsers = 1000;   // concurrent connections; the next one is refused
  std::uint64_t seed = 1;        // random room choice; fixed seeds make tests repeatable
  // Bytes of buffered history over all rooms together. Past it, calls are still relayed to
  // the room but no longer kept for joiners (as when one room's own 8 MiB is full). 512 MiB
  // suits the 2 GiB machine one process of 1,000 users is sized for.
  std::size_t historyBudget = 512u << 20;
  // Bytes waiting towards one connection (handed to the transport and not yet acknowledged,
  // plus what waits behind its replay). Past it the connection is ended as too far behind:
  // a game client receives well under 100 KB/s, so 4 MiB is many seconds of its traffic.
  std::size_t maxQueuedPerPeer = 4u << 20;
  // Joins and creations one connection may make at once, and how fast that allowance refills.
  double joinBurst = 8;
  double joinsPerSecond = 1;
};

}  // namespace stackup::net
