// The game client. With a display it opens a window; without one it plays one offline mission
// headless with the built-in autopilot (or replays a script); `stackup playtest` plays many at
// once. Flags and exit statuses are in `stackup --help`.
#include <string_view>

#include "apps/stackup/MissionCommand.h"
#include "apps/stackup/PlaytestCommand.h"
#ifdef STACKUP_WINDOW
#include <memory>

#include "apps/stackup/Autopilot.h"
#include "apps/stackup/window/RunWindowClient.h"
#endif

namespace {

#ifdef STACKUP_WINDOW
// The same mission in a window; the autopilot walks it when asked to.
int RunInWindow(const stackup::HeadlessOptions& o, const stackup::PresentationChoice& choice,
                stackup::WindowFlags flags) {
  stackup::WindowOptions w;
  w.map = o.map;
  w.night = o.night;
  w.seed = o.seed;
  w.prefs = o.prefs;
  w.contentDir = o.contentDir;
  if (choice.secondsGiven) w.seconds = o.seconds;
  flags.autopilot = choice.autopilot;
  return stackup::RunWindowClient(w, flags, [](stackup::ScriptedInputSource& keys) -> stackup::FrameHook {
    auto pilot = std::make_shared<stackup::Autopilot>(keys);
    return [pilot](stackup::World& world) { pilot->BeforeFrame(world); };
  });
}
#endif

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string_view(argv[1]) == "playtest") return stackup::RunPlaytestCommand(argc - 1, argv + 1);
#ifdef STACKUP_WINDOW
  stackup::WindowFlags windowFlags;
  const stackup::WindowFrontEnd window{
      [&](CLI::App& app) { stackup::AddWindowFlags(app, windowFlags); }, stackup::DisplayAvailable,
      [&](const stackup::HeadlessOptions& o, const stackup::PresentationChoice& choice) {
        return RunInWindow(o, choice, windowFlags);
      }};
  return stackup::RunMissionCommand(argc, argv, &window);
#else
  return stackup::RunMissionCommand(argc, argv);
#endif
}
