#pragma once
// A headless mission in a room of the real room service: the choice is written to the store
// as the menu writes it (quick play, a created room or a joined code, and the name), the
// mission scene's own connector connects over UDP, and the World steps in real time so the
// other players' processes keep pace. The autopilot plays the local player.
//
// Lines on stdout, one per event: "room code: C", "room: joined as host|guest (N players)",
// "host: this peer is now the host", "started", "population: N digest X" once placed on the
// map, then the report line once the mission has ended. A lost connection ends the run: the scene drops back to
// the menu, the cause goes to stderr, and the exit status is 3 (2 when never connected).
#include <string>

#include "apps/stackup/HeadlessMission.h"

namespace CLI {
class App;
}

namespace stackup {

struct RoomOptions {
  std::string server;  // "HOST:PORT"; empty: the region table of the content folder
  bool quick = false;
  bool create = false;
  std::string join;    // a room code
  std::string name;
  int players = 1;     // the autopilot waits for this many players in the room

  // A room run was asked for.
  bool wanted() const { return quick || create || !join.empty() || !server.empty(); }
};

// The flags --server, --quick, --create, --join, --name and --players.
void AddRoomOptions(CLI::App& app, RoomOptions& room);

// Run it; `o` gives the map, night, seconds, seed, store and content folder.
int RunRoomMission(const HeadlessOptions& o, const RoomOptions& room);

}  // namespace stackup
