#pragma once
// The client's settings record: which pool and region to use and which game version this is.
#include <string>

namespace stackup::net {

struct NetworkSettings {
  std::string appId = "00000000-0000-0000-0000-000000000000";  // separates players into pools
  std::string preferredRegion = "EU";                          // a key of the region table
  std::string gameVersion;                                     // only equal versions meet
};

}  // namespace stackup::net
