#pragma once
// The configured values of the mission scene (content/mission/mission_scene.json): where the
// staging room and its start zone stand, the intro rig's place for each map, the day and
// night lights, the sunset and night skies, the shared layer masks and the test switches.
#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/LoadStatus.h"
#include "engine/math/Color.h"
#include "engine/math/Vec3.h"

namespace stackup {

struct SceneLightConfig {
  Vec3 position;
  Vec3 rotation;  // Euler degrees
  Color color;
  float intensity = 1;
  float range = 10;
};

struct MissionSceneConfig {
  bool DisableCutscene = false;
  bool IntelMode = false;
  Vec3 roomCenter{0, 0, -60};  // floor centre of the staging room
  Vec3 roomSize{10, 3.5f, 8};
  Vec3 zoneCenter{0, 1, -57};
  Vec3 zoneSize{2.5f, 2, 2};
  // Where the local player stands when the mission scene opens: inside the room, outside
  // the start zone (the body's centre; the capsule is 2 m tall, so y 1 stands on the floor).
  Vec3 playerPosition{0, 1, -62};
  Vec3 playerRotation{0, 0, 0};  // Euler degrees; 0 faces +z, the start zone
  SceneLightConfig roomLight;
  SceneLightConfig morningLight;
  SceneLightConfig nightLight;
  std::array<Vec3, 8> cutscenePositions{};
  std::map<std::string, Color> sunsetSky;  // colour properties of the sky materials
  std::map<std::string, Color> nightSky;
  // Mask name -> layer names, for the five shared masks.
  std::map<std::string, std::vector<std::string>> layerMasks;
};

// Parse the mission scene's configuration; `out` is left as it was on failure.
LoadStatus ParseMissionSceneConfig(std::string_view text, std::string_view fileName, MissionSceneConfig& out);
// Read and parse it from a file.
LoadStatus LoadMissionSceneConfig(const std::filesystem::path& path, MissionSceneConfig& out);

}  // namespace stackup
