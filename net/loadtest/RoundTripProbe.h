#pragma once
// Measures round trips at the same moments through the room server (a remote call a client
// addresses to itself) and through a bare ENet echo.
#include <cstdint>
#include <string>
#include <vector>

namespace stackup::net {

struct RoundTrips {
  std::vector<double> relayMicros;
  std::vector<double> echoMicros;
};

// Probe every `intervalMs` for `seconds`; false (and `error`) when a server does not answer.
bool MeasureRoundTrips(std::uint16_t relayPort, std::uint16_t echoPort, double seconds, double intervalMs,
                       RoundTrips& out, std::string* error);

}  // namespace stackup::net
