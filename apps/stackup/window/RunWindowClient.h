#pragma once
// The window client's one door for the program: its command-line flags, whether a display is
// there, and the run itself.
#include <string>
#include <vector>

#include "apps/stackup/window/WindowClient.h"

namespace CLI {
class App;
}

namespace stackup {

// The window's own flags: --screenshot FILE --at SECONDS (repeatable, in pairs), --width,
// --height, --shadows 0|1 (stores the settings' shadow switch, as the settings screen would);
// `autopilot` comes from the mission command's --autopilot (skip the start screen
// and let the autopilot walk the mission). `shotFiles`/`shotTimes` are paired up by
// RunWindowClient.
struct WindowFlags {
  std::vector<std::string> shotFiles;
  std::vector<float> shotTimes;
  bool autopilot = false;
  int width = 1280;
  int height = 720;
  int shadows = -1;  // -1: keep the stored setting
};
void AddWindowFlags(CLI::App& app, WindowFlags& flags);

// A display to open a window on ($DISPLAY or $WAYLAND_DISPLAY set).
bool DisplayAvailable();

// Run the game in a window until it closes (or the seconds / the shots are done). 0 after a
// run; 1 with the reason on stderr when the flags do not pair up, or the window, the GL
// context or the content do not come up.
int RunWindowClient(WindowOptions options, const WindowFlags& flags, AutopilotFactory autopilot);

}  // namespace stackup
