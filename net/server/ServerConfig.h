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
};

}  // namespace stackup::net
