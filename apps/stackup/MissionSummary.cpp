/*
 * Condenses the World's state into a plain struct and prints that struct as text. SummariseMission
 * goes from the mission's Manager to its LevelHolder and Player, and a missing link leaves the
 * fields behind it at their defaults. FormatSummary works from the struct alone and turns such
 * defaults into words, so it needs no World.
 */
#include "apps/stackup/MissionSummary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/mission/LevelHolder.h"
#include "game/mission/Manager.h"
#include "game/mission/NetViewDestroy.h"
#include "game/player/Player.h"

namespace stackup {

namespace {

// Entries that still stand: alive, not on their way out, and (for traps) armed.
int Present(const std::vector<Ref<NetViewDestroy>>& list, bool mustBeActive) {
  int n = 0;
  for (const Ref<NetViewDestroy>& r : list) {
    const NetViewDestroy* d = r.get();
    if (!d || d->gameObject().destroyRequested()) continue;
    if (mustBeActive && !d->gameObject().activeSelf()) continue;
    ++n;
  }
  return n;
}

std::string OneLine(std::string text) {
  // The search resumes at the inserted " | ", which holds no newline, so the loop ends: "3/5\n1/2"
  // becomes "3/5 | 1/2".
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at))
    text.replace(at, 1, " | ");
  return text;
}

// Two decimals without a "-0.00" for a coordinate that only wobbled below zero.
double Tidy(float v) { return std::fabs(v) < 0.005f ? 0.0 : static_cast<double>(v); }

template <class... A>
std::string Format(const char* format, A... args) {
  // A piece holds at most 255 characters; snprintf cuts the rest and still terminates it.
  char line[256];
  std::snprintf(line, sizeof line, format, args...);
  return line;
}

}  // namespace

MissionSummary SummariseMission(const World& world, double startedAt) {
  MissionSummary s;
  s.frames = world.time().frameCount();
  s.gameSeconds = world.time().time();
  const Manager* manager = nullptr;
  // Managers with Menu set are passed over; if several others exist, the last one found is used.
  for (const Manager* m : world.FindObjectsOfType<Manager>(true))
    if (!m->Menu) manager = m;
  // With no such Manager only the frame count and the time are filled in, and the empty map name
  // later prints as "not loaded".
  if (!manager) return s;
  s.night = manager->nightmode == 1;
  s.thinned = manager->starting;
  s.started = manager->gameStart;
  // The caller's time counts only once the Manager says the mission has started; until then -1
  // stands for unknown.
  s.startedAt = s.started ? startedAt : -1.0;
  s.onLevel = manager->PlayerOnLevel;
  if (const Text* progress = manager->ProgressBar.get()) s.progress = OneLine(progress->text);

  const LevelHolder* holder = manager->levelholder.get();
  if (holder) {
    s.map = holder->gameObject().name();
    s.hostiles = Present(holder->Enemies, false);
    s.bags = Present(holder->Bags, false);
    s.traps = Present(holder->Traps, true);
  }
  if (const Player* player = manager->player.get()) {
    s.hasPlayer = true;
    s.position = player->transform().position();
    s.health = player->health;
    if (holder && s.onLevel) {
      // Each spawn is measured from 1 m above its position, so a player at (2, 1, 0) over a spawn
      // at (2, 0, 0) is at distance 0.
      float nearest = std::numeric_limits<float>::max();
      for (const Ref<GameObject>& spawn : holder->spawns)
        if (const GameObject* g = spawn.get()) nearest = std::min(nearest, Distance(g->transform().position() + Vec3::Up(), s.position));
      // If no spawn resolved, the starting maximum is still there and spawnDistance keeps its -1.
      if (nearest < std::numeric_limits<float>::max()) s.spawnDistance = nearest;
    }
  }
  return s;
}

std::string FormatSummary(const MissionSummary& s, std::uint64_t seed) {
  std::string out = Format("stackup headless mission: seed %llu, %llu frames, %.2f s of game time\n",
                           static_cast<unsigned long long>(seed), static_cast<unsigned long long>(s.frames), s.gameSeconds);
  const char* time = s.night ? "night" : "day";
  // The population is left out without a map, because zeros would read like a map that had been
  // cleared.
  if (s.map.empty()) {
    out += Format("  map: not loaded (%s)\n", time);
  } else {
    out += Format("  map: %s (%s)\n", s.map.c_str(), time);
    out += Format("  %s: hostiles %d, intel bags %d, traps %d\n",
                  s.thinned ? "population after thinning" : "population (not thinned yet)", s.hostiles, s.bags, s.traps);
  }
  if (s.started) out += Format("  mission started: yes, at %.2f s\n", s.startedAt);
  else out += "  mission started: no\n";
  if (!s.hasPlayer) {
    out += "  player: none\n";
  } else {
    const Vec3 p = s.position;
    if (s.onLevel)
      out += Format("  player: on the map at (%.2f, %.2f, %.2f), %.2f m from its spawn\n", Tidy(p.x), Tidy(p.y), Tidy(p.z),
                    Tidy(s.spawnDistance));
    else
      out += Format("  player: in the staging room at (%.2f, %.2f, %.2f)\n", Tidy(p.x), Tidy(p.y), Tidy(p.z));
    out += Format("  health: %d\n", s.health);
  }
  // Joined as strings rather than through Format, so a long progress text is not cut to the
  // buffer.
  out += "  progress: " + (s.progress.empty() ? std::string("-") : s.progress) + "\n";
  return out;
}

}  // namespace stackup
