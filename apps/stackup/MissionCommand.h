#pragma once
// The command line of one mission: `stackup [flags]`, headless or in a window.
#include <functional>
#include <string>

#include "apps/stackup/HeadlessMission.h"
#include "apps/stackup/RoomMission.h"

namespace CLI {
class App;
}

namespace stackup {

// How the mission is to be shown, as the command line asked.
struct PresentationChoice {
  bool window = false;        // --window
  bool headless = false;      // --headless
  bool autopilot = false;     // --autopilot (in a window a person plays unless this is given)
  bool secondsGiven = false;  // --seconds was given (a window runs until it is closed otherwise)
};

// The window client hooks in here, so that this library knows nothing of SDL: its own flags,
// whether there is a display, and the run in a window.
struct WindowFrontEnd {
  std::function<void(CLI::App&)> addFlags;
  std::function<bool()> displayAvailable;
  std::function<int(const HeadlessOptions&, const PresentationChoice&)> run;
};

// Parse argv into `options` and `room`. Returns -1 to go on and run, else the exit status to
// leave with (0 after --help, 1 after a usage error, whose message, naming the flag, went to
// stderr).
int ParseMissionCommand(int argc, const char* const* argv, HeadlessOptions& options, RoomOptions& room,
                        PresentationChoice& choice, const WindowFrontEnd* window = nullptr);

// A room of the room server was asked for (--server, --create or --join; --quick alone plays
// quick play offline).
bool WantsRoom(const RoomOptions& room);

// Parse and run: the exit status of the program. A room runs headless; otherwise a window opens
// when --window asks for one, or when a display is there and --headless was not given.
int RunMissionCommand(int argc, const char* const* argv, const WindowFrontEnd* window = nullptr);

}  // namespace stackup
