/*
 * Turns mission events into stamped lines of text and flushes each one, so the account can be
 * followed while the mission runs. Write deals with the other event kinds in a switch and then
 * tells counters apart by name. The two "needed" counters print nothing themselves; they are
 * remembered for the later start, kill and bag lines, which show 0 as the total if those counters
 * have not arrived first.
 */
#include "apps/stackup/AccountPrinter.h"

namespace stackup {

// The number is padded to seven characters so that lines align: 12.3 gives "[  12.30 s] ".
std::string AccountStamp(double time) {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "[%7.2f s] ", time);
  return stamp;
}

void AccountPrinter::Line(double time, const std::string& text) {
  std::fputs((AccountStamp(time) + text + "\n").c_str(), out_);
  std::fflush(out_);
}

void AccountPrinter::Write(const MissionEvent& e) {
  using Kind = MissionEvent::Kind;
  switch (e.kind) {
    case Kind::Scene:
      // Scene 1 is the mission scene and higher values are maps; other values print nothing.
      if (e.value == 1) Line(e.time, "mission scene loaded, offline: walking to the start zone");
      else if (e.value > 1) Line(e.time, "map '" + e.name + "' loaded; staging");
      return;
    case Kind::Down: Line(e.time, "the player is down"); return;
    case Kind::Revive: Line(e.time, "the player is back on their feet"); return;
    case Kind::End:
      if (e.name == "cap") Line(e.time, "the cap on game time passed before the mission ended");
      else if (e.name == "failed") Line(e.time, "mission failed");
      else Line(e.time, "mission complete");
      return;
    case Kind::RemoteCall:
    case Kind::HudText: return;
    case Kind::Counter: break;
  }
  // Running totals are compared with their previous value, so only a rise is told: kills going
  // from 2 to 3 with 10 needed print "(3/10)", while a reset to 0 prints nothing.
  const std::string& n = e.name;
  if (n == "EnemiesKilledNeeded") killsNeeded_ = e.value;
  else if (n == "BagsNeeded") bagsNeeded_ = e.value;
  else if (n == "gameStart" && e.value)
    Line(e.time, "mission started: " + std::to_string(killsNeeded_) + " hostiles, " + std::to_string(bagsNeeded_) +
                     " intel bags; intro playing");
  else if (n == "PlayerOnLevel" && e.value) Line(e.time, "placed on the map");
  else if (n == "EnemiesKilled" && e.value > e.previous)
    Line(e.time, "hostile neutralised (" + std::to_string(e.value) + "/" + std::to_string(killsNeeded_) + ")");
  else if (n == "EnemiesSurrenderedKilled" && e.value > e.previous) Line(e.time, "a surrendered hostile was killed");
  else if (n == "BagsCollected" && e.value > e.previous)
    Line(e.time, "intel bag collected (" + std::to_string(e.value) + "/" + std::to_string(bagsNeeded_) + ")");
  else if (n == "GameEnd" && e.value) Line(e.time, "the mission is over; the report follows");
  else if (n == "LevelComplete" && e.value) Line(e.time, "extracted");
  else if (n == "moneyEarned" && e.value > 0) Line(e.time, "report: " + std::to_string(e.value) + " M earned");
}

}  // namespace stackup
