/*
 * Runs one autopilot mission in a networked room and prints its milestones. RunRoomMission loads
 * the regions, installs the game systems, writes the menu's choices to the preference store and
 * then loads the mission scene. From there a fixed-step loop drives the World in real time, with
 * RoomEvents collecting what the network client reports and the loop polling it after a step. The
 * status is 0 once the report is showing, 1 for a bad map or content, 2 when time ran out and 3
 * when the connection failed or was lost.
 */
#include "apps/stackup/RoomMission.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "apps/stackup/Autopilot.h"
#include "apps/stackup/ReportLine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/prefs/PrefStore.h"
#include "game/ai/EnemyAI.h"
#include "game/frontend/PrefKeys.h"
#include "game/frontend/PrefsFirstRun.h"
#include "game/mission/Manager.h"
#include "game/mission/MapScenes.h"
#include "game/mission/MapTable.h"
#include "game/mission/NetViewDestroy.h"
#include "game/setup/GameWorld.h"
#include "net/client/EnetClientTransport.h"
#include "net/client/NetConfig.h"
#include "net/client/NetworkClient.h"
#include "net/client/NetworkView.h"

namespace stackup {

namespace {

// One step of game time, which also paces the loop against the real clock.
constexpr float kFrame = 1.0f / 60.0f;

void Line(const std::string& text) {
  // Flushed at once because standard output is buffered when piped, and a process watching this
  // one needs the events as they happen.
  std::fputs((text + "\n").c_str(), stdout);
  std::fflush(stdout);
}

// What the room service told this peer, for the printed lines and the exit status.
class RoomEvents : public net::NetworkCallbacks {
 public:
  // Keeps a reference, so the client must outlive this object.
  explicit RoomEvents(net::NetworkClient& net) : net_(net) {}
  void OnJoinedRoom() override {
    joined = true;
    Line(std::string("room: joined as ") + (net_.isHost() ? "host" : "guest") + " (" +
         std::to_string(net_.playerCount()) + " players)");
  }
  void OnHostSwitched(const net::NetPlayer& host) override {
    // The switch is announced for whoever becomes host; a line is printed just when that is the
    // local player.
    if (host.actorNumber == net_.localActor()) Line("host: this peer is now the host");
  }
  // Records the cause without setting `failed`: after joining, the loop recognises a lost
  // connection by the return to the menu scene and prints this cause.
  void OnDisconnected(net::DisconnectCause c) override { cause = c; }
  void OnConnectionFailed(net::DisconnectCause c) override {
    failed = true;
    cause = c;
  }
  void OnMaxUsersReached() override {
    // A full server is treated like a failed connection, so the loop stops with status 3.
    failed = true;
    cause = net::DisconnectCause::MaxUsersReached;
  }

  bool joined = false;
  bool failed = false;
  net::DisconnectCause cause = net::DisconnectCause::None;

 private:
  net::NetworkClient& net_;
};

// The map's population as sorted "name@x,y,z[ off]" (hostiles "name#view[ off]") lines, folded to a count and a digest
// that two peers can compare.
std::string PopulationLine(const World& world) {
  std::vector<std::string> lines;
  for (NetViewDestroy* d : world.FindObjectsOfType<NetViewDestroy>(true)) {
    const GameObject& o = d->gameObject();
    // Objects already marked for destruction are on their way out and would make two peers differ
    // just by timing.
    if (o.destroyRequested()) continue;
    const Vec3 p = o.transform().position();
    char line[160];
    // Hostiles walk once the mission runs and the others' copies trail the host's, so they
    // are named by their scene view (the same on every peer); still objects by where they are.
    if (const net::NetworkView* v = o.GetComponent<net::NetworkView>(); v && o.GetComponent<EnemyAI>())
      std::snprintf(line, sizeof line, "%s#%d%s", o.name().c_str(), v->viewID(), o.activeSelf() ? "" : " off");
    else
      std::snprintf(line, sizeof line, "%s@%.2f,%.2f,%.2f%s", o.name().c_str(), p.x, p.y, p.z,
                    o.activeSelf() ? "" : " off");
    lines.emplace_back(line);
  }
  // The digest depends on order, and two peers need not find their objects in the same one.
  std::sort(lines.begin(), lines.end());
  std::uint64_t h = 1469598103934665603ull;  // FNV-1a
  // The line break is hashed too, so where one entry ends matters: "ab" then "c" differs from "a"
  // then "bc".
  for (const std::string& l : lines)
    for (const char c : l + "\n") h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  char digest[20];
  std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(h));
  return "population: " + std::to_string(lines.size()) + " digest " + digest;
}

// Null while the world holds no Manager outside the menu, so callers must check it on each frame.
Manager* MissionController(const World& world) {
  for (Manager* m : world.FindObjectsOfType<Manager>())
    if (!m->Menu) return m;
  return nullptr;
}

}  // namespace

// Binds the flags to `room`, which must stay alive until the app has parsed. The validators return
// an empty string to accept a value and a message to refuse it.
void AddRoomOptions(CLI::App& app, RoomOptions& room) {
  app.add_option("--server", room.server, "room server HOST:PORT (default: the content's region table)")
      ->check(CLI::Validator(
          [](std::string& address) -> std::string {
            // Splits at the last colon, and a colon in first place means the host is missing.
            const auto colon = address.rfind(':');
            if (colon == std::string::npos || colon == 0) return "expected HOST:PORT, not '" + address + "'";
            const std::string port = address.substr(colon + 1);
            // Length and digits are checked before stoi, so the conversion can neither throw nor
            // overflow. "70000" passes those two checks and is refused by the range.
            if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos ||
                std::stoi(port) < 1 || std::stoi(port) > 65535)
              return "the port of '" + address + "' must be 1 to 65535";
            return {};
          },
          "HOST:PORT"));
  auto* quick = app.add_flag("--quick", room.quick, "quick play: a random room of the quick-play pool");
  auto* create = app.add_flag("--create", room.create, "create a room; its code is printed");
  auto* join = app.add_option("--join", room.join, "join the room of this code")
                   ->check(CLI::Validator(
                       [](std::string& code) -> std::string {
                         if (code.empty() || code.size() > 16) return "a room code is 1 to 16 characters";
                         for (const char c : code)
                           if (!std::isalnum(static_cast<unsigned char>(c))) return "a room code is letters and digits";
                         return {};
                       },
                       "CODE"));
  // Quick play, creating and joining rule one another out; --server combines with any of them or
  // stands alone.
  quick->excludes(create)->excludes(join);
  create->excludes(join);
  app.add_option("--name", room.name, "player name shown to the others");
  app.add_option("--players", room.players, "players to wait for before walking to the start zone")
      ->check(CLI::Range(1, 4))
      ->capture_default_str();
}

int RunRoomMission(const HeadlessOptions& o, const RoomOptions& room) {
  const int mapIndex = MapIndexOfScene(o.map);
  if (mapIndex < 0) {
    std::fprintf(stderr, "stackup: '%s' is not a map\n", o.map.c_str());
    return 1;
  }
  World world(o.seed);
  world.log().SetEcho(true);
  GameWorldOptions options;
  options.contentDir = o.contentDir;
  // The memory store starts afresh and leaves no file behind; any other value is taken as the path
  // of the store.
  if (o.prefs == kMemoryPrefs) options.prefs.inMemory = true;
  else options.prefs.path = o.prefs;
  const std::string content = ContentDirOf(options);

  net::RegionConfig regions;
  // The regions are loaded ahead of the game systems because the transport handed to
  // InstallGameSystems is built from their addresses.
  if (const LoadStatus loaded = net::LoadRegions(content + "/net/regions.json", regions); !loaded) {
    std::fprintf(stderr, "stackup: %s\n", loaded.message.c_str());
    return 1;
  }
  if (!room.server.empty()) {
    // One server for whichever region the stored choice names.
    for (auto& [region, address] : regions.addresses) address = room.server;
  }
  options.network.preferredRegion = regions.defaultRegion;
  if (const LoadStatus status = InstallGameSystems(world, options, net::MakeEnetTransport(regions.addresses)); !status) {
    std::fprintf(stderr, "stackup: content in %s did not load (see above); nothing was run\n", content.c_str());
    return 1;
  }

  // What the menu stores for the chosen mode.
  PrefStore& store = *world.Get<PrefStore>();
  // Comes before the writes below so that this run's choices have the last word.
  InitMenuPrefs(store);
  Write(store, pref::CurrentLevelIndex, mapIndex);
  Write(store, pref::NightMode, o.night ? 1 : 0);
  Write(store, pref::Offline, 0);
  Write(store, pref::QuickPlay, room.quick ? 1 : 0);
  // Without --name, the name already in the store is kept.
  if (!room.name.empty()) Write(store, pref::Name, room.name);
  // Just a stored 0 is replaced, so another choice already in a preference file stands.
  if (!room.server.empty() && Read(store, pref::Server) == 0) Write(store, pref::Server, 2);
  // The code for a run given --server alone, used when none of the three modes below applies.
  std::string code = "11111";
  if (room.quick) code = "00000";
  else if (room.create) code = std::to_string(world.random().Range(11111, 49999));
  else if (!room.join.empty()) code = room.join;
  // Written before the scene loads, because the mission scene's connector takes its choices from
  // the store.
  Write(store, pref::Code, code);
  Line("room code: " + code);

  net::NetworkClient& net = *world.Get<net::NetworkClient>();
  RoomEvents events(net);
  // Registered before the scene that connects is loaded, so that no join or failure goes unheard.
  net.AddCallbacks(events);
  // Input takes ownership of the scripted source, and the autopilot plays through what SetSource
  // returns.
  Autopilot pilot(world.Get<Input>()->SetSource(std::make_unique<ScriptedInputSource>()));
  world.scenes().LoadScene(kMissionSceneIndex);

  // Rounded to the nearest frame: the float step is not exactly 1/60, so the quotient can land
  // just under a whole number and truncation would lose a frame. A cap of 900 seconds gives 54000
  // frames.
  const auto frames = static_cast<long long>(o.seconds / kFrame + 0.5f);
  // Deadlines are counted from this moment and not from the previous frame, so a slow frame is
  // made up by shorter sleeps after it. Frame 600 is due 10 seconds from here.
  const auto start = std::chrono::steady_clock::now();
  bool started = false, placed = false;
  double startedAt = -1.0, endedAt = -1.0;
  bool reported = false;
  int status = 0;
  for (long long i = 0; i < frames; ++i) {
    // The autopilot holds still until enough players are in the room, while the World keeps
    // stepping so the connection can proceed. Once the mission has started it plays on even if
    // someone leaves. It acts before the step so that its input counts in that frame.
    if (net.playerCount() >= room.players || started) pilot.BeforeFrame(world);
    world.Step(kFrame);
    if (events.failed) {
      std::fprintf(stderr, "stackup: could not reach the room server: %s\n", net::DisconnectCauseName(events.cause));
      status = 3;
      break;
    }
    // After a join, being at the menu scene means the connection was lost. The `joined` test keeps
    // the time before a join from being mistaken for that.
    if (events.joined && world.scenes().active().buildIndex == kMenuSceneIndex) {
      std::fprintf(stderr, "stackup: disconnected from the room server (%s); back at the menu\n",
                   net::DisconnectCauseName(events.cause));
      status = 3;
      break;
    }
    if (const Manager* m = MissionController(world)) {
      if (m->gameStart && !started) {
        started = true;
        startedAt = world.time().timeAsDouble();
        Line("started");
      }
      // Latched on the first frame that shows the end, so time spent on the report screen is not
      // counted as mission time.
      if (m->GameEnd && endedAt < 0) endedAt = world.time().timeAsDouble();
      reported = m->LevelFinishScreen && m->LevelFinishScreen->activeSelf();
      // Printed once, on the first frame the player is on the level, so that peers compare their
      // populations at the same stage.
      if (m->PlayerOnLevel && !placed) {
        placed = true;
        Line(PopulationLine(world));
      }
    }
    // Real time: the other players and the server run in their own processes.
    std::this_thread::sleep_until(start + std::chrono::duration<double>((i + 1) * static_cast<double>(kFrame)));
  }
  // `events` is destroyed before the World that owns the client, so the client must not keep a
  // reference to it.
  net.RemoveCallbacks(events);
  if (status != 0) return status;
  // The report line, as the offline run prints it, once this peer's mission has ended.
  if (reported) Line(FormatReportLine(ReadReportLine(world, startedAt, endedAt)));
  net.Disconnect();
  // As for an offline run: 2 when the time cap passed before the mission ended.
  return reported ? 0 : 2;
}

}  // namespace stackup
