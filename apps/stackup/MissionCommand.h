#pragma once
// The command line of one headless mission: `stackup [flags]`.
#include <string>

#include "apps/stackup/HeadlessMission.h"
#include "apps/stackup/RoomMission.h"

namespace stackup {

// Parse argv into `options` and `room`. Returns -1 to go on and run, else the exit status to
// leave with (0 after --help, 1 after a usage error, whose message, naming the flag, went to
// stderr).
int ParseMissionCommand(int argc, const char* const* argv, HeadlessOptions& options, RoomOptions& room);

// A room of the room server was asked for (--server, --create or --join; --quick alone plays
// quick play offline).
bool WantsRoom(const RoomOptions& room);

// Parse and run: the exit status of the program.
int RunMissionCommand(int argc, const char* const* argv);

}  // namespace stackup
