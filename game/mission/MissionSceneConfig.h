#pragma once
// The configured values of the mission scene (content/mission/mission_scene.json): where the
// staging room and its start zone stand, the intro rig's place for each map, the day and
// night lights, the sunset and night skies, the shared layer masks, the designed touch HUD and
// the test switches.
#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/LoadStatus.h"
#include "engine/math/Color.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "game/frontend/HudLayoutCodec.h"
#include "game/frontend/Settings.h"

namespace stackup {

struct SceneLightConfig {
  Vec3 position;
  Vec3 rotation;  // Euler degrees
  Color color;
  float intensity = 1;
  float range = 10;
};

// A surface of the staging room: its colour and how polished it is (0 matte .. 1).
struct SurfaceLook {
  Color color;
  float gloss = 0;
};

// The staging room's surfaces by name (the keys of "looks"; content/README.md says what each
// covers). A name the file leaves out keeps its value here.
inline const std::map<std::string, SurfaceLook, std::less<>> kStagingLooks = {
    {"floor", {{0.3f, 0.33f, 0.37f, 1}, 0.35f}},   {"walls", {{0.76f, 0.72f, 0.64f, 1}, 0}},
    {"ceiling", {{0.86f, 0.86f, 0.84f, 1}, 0}},   {"panels", {{0.24f, 0.3f, 0.38f, 1}, 0.2f}},
    {"boards", {{0.1f, 0.12f, 0.15f, 1}, 0.5f}},  {"marking", {{0.95f, 0.74f, 0.12f, 1}, 0.1f}},
    {"crates", {{0.34f, 0.37f, 0.24f, 1}, 0.05f}}, {"bench", {{0.5f, 0.34f, 0.2f, 1}, 0.15f}},
    {"lamp", {{1.0f, 0.97f, 0.88f, 1}, 0}}};

// One element of the touch HUD as designed: its centre in the 1920 x 1080 layout (pixels from
// the bottom-left), its size there and its uniform scale.
struct TouchHudElementConfig {
  Vec2 position;
  Vec2 size{150, 150};
  float scale = 1;
};

// The built-in touch HUD (what content/mission/mission_scene.json ships), in the order of the
// layout list: stick bottom-left, fire, aim, jump and reload bottom-right, the leans beside
// them, abilities and knife above, extraction and pause at the top.
inline constexpr std::array<TouchHudElementConfig, Settings::kLayoutOrder.size()> kBuiltInTouchHud{{
    {{270, 270}, {360, 360}, 1},   // JoystickMove
    {{1790, 490}, {150, 150}, 1},  // Grapple
    {{1730, 250}, {220, 220}, 1},  // Attack
    {{1520, 340}, {130, 130}, 1},  // Reload
    {{1250, 380}, {120, 120}, 1},  // LeanL
    {{1380, 380}, {120, 120}, 1},  // LeanR
    {{1500, 150}, {150, 150}, 1},  // Aim
    {{1380, 620}, {150, 150}, 1},  // Ability1
    {{1560, 680}, {150, 150}, 1},  // Ability2
    {{1740, 700}, {140, 140}, 1},  // Knife
    {{960, 900}, {220, 80}, 1},    // Extract
    {{1840, 1020}, {120, 80}, 1},  // Pause
}};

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
  std::map<std::string, SurfaceLook, std::less<>> roomLooks = kStagingLooks;
  SceneLightConfig morningLight;
  SceneLightConfig nightLight;
  std::array<Vec3, 8> cutscenePositions{};
  std::map<std::string, Color> sunsetSky;  // colour properties of the sky materials
  std::map<std::string, Color> nightSky;
  // Mask name -> layer names, for the five shared masks.
  std::map<std::string, std::vector<std::string>> layerMasks;
  // The designed touch HUD, one entry per name of Settings::kLayoutOrder, in that order.
  std::array<TouchHudElementConfig, Settings::kLayoutOrder.size()> touchHud = kBuiltInTouchHud;
};

// The designed layout as the layout text stores it (position and scale of each element).
std::array<HudElementLayout, Settings::kLayoutOrder.size()> DesignedHudLayout(const MissionSceneConfig& config);

// Parse the mission scene's configuration; `out` is left as it was on failure.
LoadStatus ParseMissionSceneConfig(std::string_view text, std::string_view fileName, MissionSceneConfig& out);
// Read and parse it from a file.
LoadStatus LoadMissionSceneConfig(const std::filesystem::path& path, MissionSceneConfig& out);

}  // namespace stackup
