/*
 * Fits a World with its systems in a fixed order, then registers templates and scenes. Load
 * failures are collected rather than ending the set-up, so even a failed status comes back with
 * the systems installed and the scenes registered. The transport is moved into the network client,
 * and the options supply the preferences, drawing switch, network settings and local player.
 */
#include "game/setup/GameWorld.h"

#include <filesystem>
#include <sstream>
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
#include "game/setup/GameTemplates.h"
#include "game/setup/MissionScene.h"
#include "net/client/NetworkClient.h"

namespace stackup {

namespace {

namespace fs = std::filesystem;

}  // namespace

// An empty option selects the default folder; any other text is used as the path as it stands.
fs::path ContentDirOf(const GameWorldOptions& options) {
  return options.contentDir.empty() ? DefaultContentDir() : fs::path(options.contentDir);
}

LoadStatus InstallGameSystems(World& world, const GameWorldOptions& options,
                              std::unique_ptr<net::ClientTransport> transport) {
  std::vector<std::string> problems;
  const fs::path dir = ContentDirOf(options);
  // For the loaders that do not log their own failure.
  auto problem = [&](std::string line) {
    world.log().Error(line);
    problems.push_back(std::move(line));
  };

  world.Install(std::make_unique<PrefStore>(world, options.prefs));
  world.Install(std::make_unique<Input>(world));

  // Layer names first, so the collision pairs of the settings file find them.
  ApplyGameLayers(world.layers());
  world.Install(std::make_unique<PhysicsWorld>(world));
  // Pushed straight to the list, not through problem, which would log it a second time.
  if (const LoadStatus layers = LoadLayerSettings(world, dir / "physics/layers.json"); !layers)
    problems.push_back(layers.message);
  world.Install(std::make_unique<NavWorld>(world));

  AnimatorSystem& anims = world.Install(std::make_unique<AnimatorSystem>(world));
  if (const LoadStatus graphs = anims.LoadControllers(dir / "animators"); !graphs) problems.push_back(graphs.message);

  // Clips the graphs' states play; a missing or broken clip leaves its state without motion.
  if (const LoadStatus clips = anims.LoadClips(dir / "animators/clips"); !clips) problems.push_back(clips.message);

  AudioSystem& audio = world.Install(std::make_unique<AudioSystem>(world));
  if (const LoadStatus clips = audio.LoadClipTable(dir / "audio/clips.json"); !clips)
    problems.push_back(clips.message);

  world.Install(std::make_unique<RenderSystem>(world)).SetParticlesDrawn(options.drawn);
  world.Install(std::make_unique<UiSystem>(world));
  net::NetworkClient& net = world.Install(std::make_unique<net::NetworkClient>(world, std::move(transport)));
  // The network settings are copied in before any template or scene is registered.
  net.settings() = options.network;

  RegisterGameTemplates(world, dir, problems);

  MissionSceneContent scene;
  // Set before loading, since the same object is then filled from the files and moved into the
  // scene registration.
  scene.localPlayer = options.localPlayer;
  if (const LoadStatus loaded = LoadMissionSceneContent(dir, scene); !loaded) {
    // One line per file that did not read, each logged on its own.
    std::istringstream lines(loaded.message);
    // A message of two lines becomes two entries, so the log and the list keep one problem per
    // line.
    for (std::string line; std::getline(lines, line);) problem(std::move(line));
  }
  RegisterGameScenes(world, dir, std::move(scene));
  // An empty list means success, returned as a default status.
  if (problems.empty()) return {};
  std::string lines;
  // The line break goes in only once there is text, so the joined message neither starts nor ends
  // with one.
  for (const std::string& line : problems) lines += (lines.empty() ? "" : "\n") + line;
  return LoadStatus::Fail(std::move(lines));
}

}  // namespace stackup
