#pragma once
// The scenes a mission runs in, built in code: the mission scene (build index 1) with its
// persistent root GlobalParent — the mission controller, the staging room and its start
// zone, the mission HUD with the ability buttons, the scene's named sounds, the intro rig,
// the day and night lights, the connection status and the local player — and, until the
// main menu exists, a plain menu scene (build index 0).
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/LoadStatus.h"
#include "game/mission/ClassObject.h"
#include "game/mission/MissionSceneConfig.h"
#include "game/shared/SoundTable.h"
#include "net/client/NetConfig.h"

namespace stackup {

class Manager;
class World;

// What the mission scene is built from, read once from the content folder.
struct MissionSceneContent {
  MissionSceneConfig config;
  std::vector<ClassObject> classes;  // the controller's class table
  SoundTable sounds;                 // the scene's AudioManager and its bus
  // Create the local player ("Players/LocalPlayer") and its HUD ("Players/PlayerHud") in the
  // staging room when those templates are registered. Off for tests that drive a stand-in.
  bool localPlayer = true;
  // The connector's application identifiers (content/net/app_identifiers.json).
  net::AppIdentifiers identifiers;
};

// content/mission/mission_scene.json of the content folder.
std::filesystem::path MissionSceneConfigPath(const std::filesystem::path& contentDir);

// The designed touch-HUD layout of contentDir's mission scene (the built-in one when its file
// does not read): what the menu's first start stores as "DefaultHUD1" and "HUDLayout1".
std::array<HudElementLayout, Settings::kLayoutOrder.size()> DesignedTouchLayout(const std::filesystem::path& contentDir);

// Read the scene configuration, the class table, the sound table and the application
// identifiers of contentDir into `out`. Every file is read; the status holds one line per file
// that did not read (its part of `out` stays as it was).
LoadStatus LoadMissionSceneContent(const std::filesystem::path& contentDir, MissionSceneContent& out);

// Build the mission scene into `world` (call it inside a scene load). Returns its controller.
// The local player's view is the scene's second view after the controller's, so its remote
// calls reach every peer's own local player.
Manager& BuildMissionScene(World& world, const MissionSceneContent& content);
// The menu scene: for now only the menu's icon-holding controller.
void BuildMenuScene(World& world);

// Register the menu (0), the mission scene (1, built from `content`) and the eight map scenes
// (read from contentDir when they load).
void RegisterGameScenes(World& world, const std::filesystem::path& contentDir, MissionSceneContent content);

}  // namespace stackup
