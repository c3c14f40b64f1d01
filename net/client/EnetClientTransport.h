#pragma once
// The client side of the room service over UDP (ENet underneath). The region's server
// address comes from the region table in the networking configuration.
#include <map>
#include <memory>
#include <string>

#include "net/client/ClientTransport.h"

namespace stackup::net {

// Region name -> "host:port".
using RegionTable = std::map<std::string, std::string>;

// A UDP transport; Connect reports UnknownRegion when the table has no entry for it.
std::unique_ptr<ClientTransport> MakeEnetTransport(RegionTable regions);

}  // namespace stackup::net
