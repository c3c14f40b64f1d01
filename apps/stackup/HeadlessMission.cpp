#include "apps/stackup/HeadlessMission.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "apps/stackup/Autopilot.h"
#include "apps/stackup/MissionSummary.h"
#include "content/src/MapCatalog.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/prefs/PrefStore.h"
#include "game/frontend/PrefKeys.h"
#include "game/frontend/PrefsFirstRun.h"
#include "game/setup/GameWorld.h"
#include "game/mission/MapScenes.h"
#include "game/mission/MapTable.h"
#include "net/client/NetworkClient.h"

namespace stackup {

namespace {

constexpr float kHeadlessFrame = 1.0f / 60.0f;

// What the menu stores when a single-player mission on `map` is started, and what the
// mission scene's start adds.
void WriteChoice(PrefStore& store, int map, bool night) {
  InitMenuPrefs(store);
  Write(store, pref::QuickPlay, 0);
  Write(store, pref::Offline, 1);
  Write(store, pref::CurrentLevelIndex, map);
  Write(store, pref::NightMode, night ? 1 : 0);
  InitMissionPrefs(store);
}

}  // namespace

int RunHeadlessMission(const HeadlessOptions& o) {
  const int mapIndex = MapIndexOfScene(o.map);
  if (mapIndex < 0) {
    std::fprintf(stderr, "stackup: '%s' is not a map\n", o.map.c_str());
    return 1;
  }
  World world(o.seed);
  world.log().SetEcho(true);
  GameWorldOptions options;
  options.contentDir = o.contentDir;
  if (o.prefs == kMemoryPrefs) options.prefs.inMemory = true;
  else options.prefs.path = o.prefs;
  const std::string content = ContentDirOf(options);
  if (const LoadStatus status = InstallGameSystems(world, options); !status) {
    std::fprintf(stderr, "stackup: content in %s did not load (see above); nothing was run\n", content.c_str());
    return 1;
  }
  // The map is read again when it loads; a broken one would leave the mission waiting for ever.
  MapData map;
  if (const MapStatus loaded = LoadMapScene(content, o.map, map); !loaded) {
    std::fprintf(stderr, "stackup: map '%s' does not load: %s\n", o.map.c_str(), loaded.message.c_str());
    return 1;
  }

  WriteChoice(*world.Get<PrefStore>(), mapIndex, o.night);
  // What the connector does for single player: offline mode and a local room of four.
  net::NetworkClient& net = *world.Get<net::NetworkClient>();
  net.SetOfflineMode(true);
  net.CreateRoom(4);
  Autopilot pilot(world.Get<Input>()->SetSource(std::make_unique<ScriptedInputSource>()));
  world.scenes().LoadScene(kMissionSceneIndex);

  const auto frames = static_cast<long long>(std::llround(static_cast<double>(o.seconds) / kHeadlessFrame));
  for (long long i = 0; i < frames; ++i) {
    pilot.BeforeFrame(world);
    world.Step(kHeadlessFrame);
  }
  const std::string summary = FormatSummary(SummariseMission(world, pilot.startedAt()), o.seed);
  std::fputs(summary.c_str(), stdout);
  return 0;
}

}  // namespace stackup
