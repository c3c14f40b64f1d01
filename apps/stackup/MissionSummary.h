#pragma once
// What a headless mission run ends with, read from the World and printed as a few lines.
#include <cstdint>
#include <string>

#include "engine/math/Vec3.h"

namespace stackup {

class World;

struct MissionSummary {
  std::uint64_t frames = 0;
  double gameSeconds = 0;
  std::string map;          // the map scene loaded, empty while none is
  bool night = false;
  bool thinned = false;     // the start has thinned the population
  int hostiles = 0;         // still present
  int bags = 0;
  int traps = 0;            // still armed
  bool started = false;     // the start reached this peer
  double startedAt = -1.0;  // game time of the start, when known
  bool hasPlayer = false;
  bool onLevel = false;     // placed on the map after the intro
  Vec3 position;
  float spawnDistance = -1.0f;  // from the nearest spawn point 1 m below, when on the map
  int health = 0;
  std::string progress;     // the HUD's progress text, line breaks as " | "
};

// Read the mission controller, the map's holder and the local player. `startedAt` is the
// autopilot's record of the start (negative when it saw none).
MissionSummary SummariseMission(const World& world, double startedAt);

// The printed summary, one fact per line.
std::string FormatSummary(const MissionSummary& s, std::uint64_t seed);

}  // namespace stackup
