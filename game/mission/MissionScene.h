#pragma once
// The scenes a mission runs in, built in code: the mission scene (build index 1) with its
// persistent root GlobalParent — the mission controller, the staging room and its start
// zone, the mission HUD, the intro rig, the day and night lights, the connection status —
// and, until the main menu exists, a plain menu scene (build index 0).
#include <string>

#include "game/mission/MissionSceneConfig.h"

namespace stackup {

class Manager;
class World;

// content/mission/mission_scene.json of the content folder.
std::string MissionSceneConfigPath(const std::string& contentDir);

// Build the mission scene into `world` (call it inside a scene load). Returns its controller.
Manager& BuildMissionScene(World& world, const MissionSceneConfig& config);
// The menu scene: for now only the menu's icon-holding controller.
void BuildMenuScene(World& world);

// Register the menu (0), the mission scene (1, configured from contentDir; a configuration
// that does not read is logged once and the built-in layout used) and the eight map scenes.
void RegisterGameScenes(World& world, const std::string& contentDir);

}  // namespace stackup
