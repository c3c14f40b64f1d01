/*
 * Installs the engine systems into a world in a fixed order and then registers the game's
 * templates and scenes from the content directory. InstallGameSystems carries on when a content
 * file fails to load: it gathers a line about the problem in the returned status, so a caller
 * learns of missing content there instead of through an early return.
 */
#include "game/mission/GameWorld.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "content/src/GameLayers.h"
#include "content/src/MapCatalog.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/nav/NavWorld.h"
#include "engine/physics/LayerSettings.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiSystem.h"
#include "game/ai/HostileKinds.h"
#include "game/ai/HostileTemplates.h"
#include "game/mission/MissionScene.h"
#include "game/player/PlayerTemplate.h"
#include "game/player/PlayerValues.h"
#include "net/client/NetworkClient.h"

namespace stackup {

namespace {

namespace fs = std::filesystem;

// How many graph files the folder holds, or -1 when it cannot be listed.
int GraphFiles(const fs::path& dir) {
  // The error_code overload reports an unreadable folder without throwing, which lets the caller
  // tell that case (-1) from a folder with no graphs (0).
  std::error_code ec;
  fs::directory_iterator it(dir, ec);
  if (ec) return -1;
  int n = 0;
  for (const fs::directory_entry& e : it)
    if (e.path().extension() == ".json") ++n;
  return n;
}

}  // namespace

std::string ContentDirOf(const GameWorldOptions& options) {
  return options.contentDir.empty() ? DefaultContentDir() : options.contentDir;
}

GameWorldStatus InstallGameSystems(World& world, const GameWorldOptions& options,
                                   std::unique_ptr<net::ClientTransport> transport) {
  GameWorldStatus status;
  const std::string content = ContentDirOf(options);
  const fs::path dir(content);
  // For the loaders that do not log their own failure.
  auto problem = [&](std::string line) {
    // Logged before the move, because afterwards line no longer reliably holds its text.
    world.log().Error(line);
    status.problems.push_back(std::move(line));
  };

  world.Install(std::make_unique<PrefStore>(world, options.prefs));
  world.Install(std::make_unique<Input>(world));

  // Layer names first, so the collision pairs of the settings file find them.
  ApplyGameLayers(world.layers());
  world.Install(std::make_unique<PhysicsWorld>(world));
  // Pushed straight into the status, because problem would log the line a second time.
  if (const LayerSettingsResult layers = LoadLayerSettings(world, (dir / "physics/layers.json").string()); !layers.ok())
    status.problems.push_back(layers.message);
  world.Install(std::make_unique<NavWorld>(world));

  AnimatorSystem& anims = world.Install(std::make_unique<AnimatorSystem>(world));
  const fs::path graphs = dir / "animators";
  const int files = GraphFiles(graphs);
  // With 12 files and 10 loaded the status says 2 of 12 did not load; a count of -1 takes the
  // first branch and no load is attempted.
  if (files < 0) problem("Animator graphs: cannot read the folder " + graphs.string());
  else if (const int loaded = anims.LoadControllers(graphs); loaded < files)
    status.problems.push_back("Animator graphs: " + std::to_string(files - loaded) + " of " + std::to_string(files) +
                              " in " + graphs.string() + " did not load");

  AudioSystem& audio = world.Install(std::make_unique<AudioSystem>(world));
  if (const fs::path clips = dir / "audio/clips.json"; !audio.LoadClipTable(clips))
    status.problems.push_back("Audio: no clip table from " + clips.string());

  world.Install(std::make_unique<RenderSystem>(world));
  world.Install(std::make_unique<UiSystem>(world));
  // The transport is moved into the client and cannot be used after this line.
  net::NetworkClient& net = world.Install(std::make_unique<net::NetworkClient>(world, std::move(transport)));
  net.settings() = options.network;

  PlayerValues values;
  if (const PlayerValuesStatus loaded = LoadPlayerValues((dir / "player/player.json").string(), values); !loaded)
    problem("Player: using the built-in values: " + loaded.message);
  RegisterPlayerTemplates(world, values);

  // Filled with the defaults before the file is read, and shared with the templates through the
  // pointer.
  auto hostiles = std::make_shared<HostileKindTable>(HostileKindTable::Defaults());
  if (const LoadStatus loaded = LoadHostileKinds((dir / "tables/hostiles.json").string(), *hostiles); !loaded)
    problem("Hostiles: using the built-in table: " + loaded.message);
  RegisterHostileTemplates(world, hostiles);

  MissionSceneContent scene;
  scene.localPlayer = options.localPlayer;
  // scene is filled here and moved away on the next line, so anything more it needs has to be set
  // before that.
  for (std::string& line : LoadMissionSceneContent(content, scene)) problem(std::move(line));
  RegisterGameScenes(world, content, std::move(scene));
  return status;
}

}  // namespace stackup
