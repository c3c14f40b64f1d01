// The game client. Without a display it runs one offline mission headless: the player walks
// into the start zone on a built-in autopilot, the World steps at a fixed 1/60 s from a seed,
// and a summary of where the mission got to is printed.
#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "apps/stackup/HeadlessMission.h"
#include "apps/stackup/RoomMission.h"
#include "game/mission/MapTable.h"
#ifdef STACKUP_WINDOW
#include <memory>

#include "apps/stackup/Autopilot.h"
#include "apps/stackup/window/RunWindowClient.h"
#endif

namespace {

// CLI11's range check lets "nan" through, so the seconds get a check of their own.
CLI::Validator GameSeconds() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        std::size_t used = 0;
        float value = 0;
        try {
          value = std::stof(text, &used);
        } catch (const std::exception&) {
          used = 0;
        }
        if (used != text.size() || !std::isfinite(value) || value < 0.0f || value > 86400.0f)
          return "must be a number of seconds from 0 to 86400, not '" + text + "'";
        return {};
      },
      "SECONDS");
}

// A seed is a whole number from 0 up; read as unsigned, "-1" would wrap round to a huge one.
CLI::Validator Seed() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        const bool digits = !text.empty() && text.size() <= 20 &&
                            text.find_first_not_of("0123456789") == std::string::npos;
        if (!digits || (text.size() == 20 && text > "18446744073709551615"))
          return "must be a whole number from 0 to 18446744073709551615, not '" + text + "'";
        return {};
      },
      "SEED");
}

#ifdef STACKUP_WINDOW
// The same mission in a window; the autopilot walks it when asked to.
int RunInWindow(const stackup::HeadlessOptions& o, bool secondsGiven, const stackup::WindowFlags& flags) {
  stackup::WindowOptions w;
  w.map = o.map;
  w.night = o.night;
  w.seed = o.seed;
  w.prefs = o.prefs;
  w.contentDir = o.contentDir;
  if (secondsGiven) w.seconds = o.seconds;
  return stackup::RunWindowClient(w, flags, [](stackup::ScriptedInputSource& keys) -> stackup::FrameHook {
    auto pilot = std::make_shared<stackup::Autopilot>(keys);
    return [pilot](stackup::World& world) { pilot->BeforeFrame(world); };
  });
}
#endif

}  // namespace

int main(int argc, char** argv) {
  stackup::HeadlessOptions o;
  std::vector<std::string> maps;
  for (const stackup::MapInfo& m : stackup::kMapTable) maps.emplace_back(m.sceneName);

  CLI::App app{"Stackup: one offline mission, run headless with the built-in autopilot"};
  app.add_option("--map", o.map, "map to play, by its scene name")->check(CLI::IsMember(maps))->capture_default_str();
  app.add_flag("--night", o.night, "a night mission (default: day)");
  app.add_option("--seconds", o.seconds, "game seconds to run")->check(GameSeconds())->capture_default_str();
  app.add_option("--seed", o.seed, "random seed of the run")->check(Seed())->capture_default_str();
  app.add_option("--prefs", o.prefs,
                 std::string("preference store file (default: the user's data directory); '") + stackup::kMemoryPrefs +
                     "' keeps nothing");
  app.add_option("--content", o.contentDir, "content folder (default: the source tree's)")->check(CLI::ExistingDirectory);
  stackup::RoomOptions room;
  stackup::AddRoomOptions(app, room);
  bool headless = false, window = false;
  CLI::Option* headlessFlag = app.add_flag("--headless", headless, "run without a window even where there is a display");
  app.add_flag("--window", window, "open a window (the default where there is a display)")->excludes(headlessFlag);
#ifdef STACKUP_WINDOW
  stackup::WindowFlags windowFlags;
  stackup::AddWindowFlags(app, windowFlags);
#endif
  CLI11_PARSE(app, argc, argv);
  // A room mission runs headless for now: the window plays offline missions.
  if (room.wanted()) return stackup::RunRoomMission(o, room);
#ifdef STACKUP_WINDOW
  if (window || (!headless && stackup::DisplayAvailable())) return RunInWindow(o, app.count("--seconds") > 0, windowFlags);
#else
  if (window) {
    std::fputs("stackup: this build has no window client (tools/setup.sh installs SDL2 and Dear ImGui)\n", stderr);
    return 1;
  }
#endif
  return stackup::RunHeadlessMission(o);
}
