#pragma once
// Several Worlds in one process meet through this hub: it runs a room server per region
// and carries packets between it and each client with settable latency, jitter and loss.
// Everything is driven by the hub's own clock and seeded source, so a run with the same
// seed and the same calls is the same run.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "net/client/ClientTransport.h"
#include "net/server/RoomServer.h"

namespace stackup::net {

struct LinkConditions {
  double latency = 0;  // one-way seconds
  double jitter = 0;   // extra one-way seconds, uniform in [0, jitter]; order is kept
  double loss = 0;     // chance to lose an unreliable packet (reliable ones always arrive)
};

class InProcessHub {
 public:
  explicit InProcessHub(std::uint64_t seed = 1, ServerConfig config = {}, LogSink serverLog = nullptr);
  ~InProcessHub();
  InProcessHub(const InProcessHub&) = delete;
  InProcessHub& operator=(const InProcessHub&) = delete;

  // Conditions for packets sent from now on, both directions.
  void SetConditions(const LinkConditions& conditions) { conditions_ = conditions; }
  // Move the hub's clock on; packets whose arrival time passes are delivered.
  void Advance(double seconds);
  double now() const { return now_; }

  // A transport for one client; the hub must outlive it.
  std::unique_ptr<ClientTransport> CreateTransport();
  // The room server of a region (created on first use).
  RoomServer& server(const std::string& region);

 private:
  class Transport;
  struct Endpoint;
  struct InFlight;
  class Sink;

  void Enqueue(std::size_t endpoint, bool toServer, TransportEvent event);
  void Pump();
  void Deliver(InFlight& item);

  ServerConfig config_;
  LogSink serverLog_;
  LinkConditions conditions_;
  double now_ = 0;
  std::uint64_t rngState_;
  std::uint64_t nextSeq_ = 0;
  std::vector<std::unique_ptr<Endpoint>> endpoints_;
  std::map<std::string, std::unique_ptr<Sink>> servers_;
  std::multimap<std::pair<double, std::uint64_t>, InFlight> queue_;
  bool pumping_ = false;
  double Random01();
};

}  // namespace stackup::net
