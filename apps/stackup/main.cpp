// The game client. Without a display it plays one offline mission headless with the built-in
// autopilot (or replays a script); `stackup playtest` plays many at once. Flags and exit
// statuses are in `stackup --help`.
#include <string_view>

#include "apps/stackup/MissionCommand.h"
#include "apps/stackup/PlaytestCommand.h"

int main(int argc, char** argv) {
  if (argc > 1 && std::string_view(argv[1]) == "playtest") return stackup::RunPlaytestCommand(argc - 1, argv + 1);
  return stackup::RunMissionCommand(argc, argv);
}
