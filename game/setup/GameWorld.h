#pragma once
// One call that makes a World ready to run the game: every engine system a mission uses,
// configured from the content folder, then the player's templates and the game's scenes.
// The program and the mission tests start a peer this way, so both run the same set-up.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/LoadStatus.h"
#include "engine/prefs/PrefStore.h"
#include "net/client/ClientTransport.h"
#include "net/client/NetworkSettings.h"

namespace stackup {

class World;

struct GameWorldOptions {
  // The content folder; empty means the source tree's.
  std::string contentDir;
  // The preference store's file, or a store kept in memory.
  PrefSettings prefs;
  // Pool, region and version of the network client.
  net::NetworkSettings network;
  // The mission scene creates the local player (off: tests place a stand-in of their own).
  bool localPlayer = true;
  // The peer draws what it runs (the window). Off, effect particles are neither born nor
  // stepped: only a drawing peer ever sees them.
  bool drawn = false;
};

// Install PrefStore, Input (no source: nothing held), PhysicsWorld with the layer settings,
// NavWorld, AnimatorSystem with the animator graphs, AudioSystem with the clip table,
// RenderSystem (drawing particles if `drawn`), UiSystem and a NetworkClient over `transport` (none: offline only); register
// the game's templates (RegisterGameTemplates) and scenes. Loads no scene. Call once, on a
// fresh World. A failed status holds one line per content file that did not load (each also
// in the World's log); the World runs on with that part's built-in value.
LoadStatus InstallGameSystems(World& world, const GameWorldOptions& options,
                              std::unique_ptr<net::ClientTransport> transport = nullptr);

// The content folder the options name.
std::filesystem::path ContentDirOf(const GameWorldOptions& options);

}  // namespace stackup
