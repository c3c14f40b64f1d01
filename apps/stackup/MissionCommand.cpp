/*
 * Turns argv into three option structs and picks one of three ways to run: a room, the window
 * client or a headless mission. Parsing comes first and may end the program by itself; otherwise
 * the filled structs decide the branch. The window client is reached only through the callbacks of
 * an optional WindowFrontEnd, so with a null one its flags are not registered and its branch is
 * not taken.
 */
#include "apps/stackup/MissionCommand.h"

#include <CLI/CLI.hpp>

#include <cstdio>

#include "apps/stackup/CommandLineChecks.h"
#include "apps/stackup/RoomMission.h"

namespace stackup {

int ParseMissionCommand(int argc, const char* const* argv, HeadlessOptions& o, RoomOptions& room,
                        PresentationChoice& choice, const WindowFrontEnd* window) {
  CLI::App app{
      "Stackup. With a display it opens a window in which you play; without one (or with --headless) it\n"
      "plays one offline mission headless: the autopilot (or a script) plays the local player from the\n"
      "staging room to the report, printing an account as it goes and the report as one JSON line.\n"
      "Exit status: 0 the mission ended, 1 a usage or content error, 2 the cap on game time passed\n"
      "first. With --server, --create or --join it plays in a room of the room server instead, in\n"
      "real time, headless (exit status 3: the connection failed or was lost).\n\n"
      "  stackup playtest --help    many seeds of a map at once, with a table of the results"};
  app.add_option("--map", o.map, "map to play, by its scene name")->check(CLI::IsMember(MapSceneNames()))->capture_default_str();
  app.add_flag("--night", o.night, "a night mission (default: day)");
  app.add_option("--seconds", o.seconds, "cap on game time: the run ends when the mission ends or this passes")
      ->check(NumberFrom(0, 86400, "seconds"))
      ->capture_default_str();
  app.add_option("--seed", o.seed, "random seed of the run")->check(SeedNumber())->capture_default_str();
  app.add_option("--prefs", o.prefs,
                 std::string("preference store file (default: a fresh temporary store); '") + kMemoryPrefs +
                     "' keeps nothing");
  app.add_option("--content", o.contentDir, "content folder (default: the source tree's)")->check(CLI::ExistingDirectory);
  CLI::Option* headless = app.add_flag("--headless", choice.headless, "play headless even where there is a display");
  // Naming --headless here makes the pair a usage error instead of letting one flag silently win.
  app.add_flag("--window", choice.window, "open a window (the default where there is a display)")->excludes(headless);
  app.add_flag("--autopilot", choice.autopilot, "the autopilot plays (the default headless; in a window a person plays)");
  app.add_option("--script", o.script, "replay this input file (from --record, or written by hand) instead")
      ->check(CLI::ExistingFile);
  app.add_option("--record", o.record, "write the run's input to this file, for --script");
  app.add_option("--trace", o.trace, "write one JSON object per line for each event of the run to this file");
  app.add_option("--speed", o.speed, "game seconds per second of wall-clock time; 0 runs as fast as it can")
      ->check(NumberFrom(0, 1000, "game seconds per second"))
      ->capture_default_str();
  app.add_flag("--quiet", o.quiet, "print only the report line (and errors)");
  // Only one source can drive the local player. Both options must be registered by now, since
  // get_option throws for an unknown name.
  app.get_option("--script")->excludes(app.get_option("--autopilot"));
  // The room flags (--server, --quick, --create, --join, --name, --players). Without a room
  // to go to, --quick is quick play offline: the map and time of day are drawn.
  AddRoomOptions(app, room);
  // These flags have to be on the app before parse, or CLI11 would reject them as unexpected
  // arguments.
  if (window) window->addFlags(app);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 reports --help by throwing as well, so help and real errors both leave here.
    return UsageExit(app, e);
  }
  // Offline play reads quick from HeadlessOptions, while the flag was bound to the room's struct,
  // so the value is carried over after parsing.
  o.quick = room.quick;
  // The value alone cannot tell: --seconds 900 equals the default, so the occurrences on the
  // command line are counted.
  choice.secondsGiven = app.count("--seconds") > 0;
  return -1;
}

bool WantsRoom(const RoomOptions& room) { return room.create || !room.join.empty() || !room.server.empty(); }

int RunMissionCommand(int argc, const char* const* argv, const WindowFrontEnd* window) {
  HeadlessOptions options;
  RoomOptions room;
  PresentationChoice choice;
  // Status 0, after --help, must leave too, hence >= 0; only -1 goes on.
  if (const int status = ParseMissionCommand(argc, argv, options, room, choice, window); status >= 0) return status;
  if (WantsRoom(room)) return RunRoomMission(options, room);
  // displayAvailable is asked only when neither --window nor --headless has settled the matter.
  if (window && (choice.window || (!choice.headless && window->displayAvailable()))) return window->run(options, choice);
  // Without a front end, --window fails here rather than falling back to a headless run.
  if (choice.window) {
    std::fputs("stackup: this build has no window client (tools/setup.sh installs SDL2 and Dear ImGui)\n", stderr);
    return 1;
  }
  return RunHeadlessMission(options);
}

}  // namespace stackup
