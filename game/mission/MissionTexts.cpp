#include "game/mission/MissionTexts.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace stackup {

namespace {

// The shortest text that reads back as the same float, so 3 prints as "3" and 2.5 as "2.5".
std::string FloatText(float v) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

}  // namespace

std::string PlayersReadyText(bool offline, float players) {
  if (offline) return "Step here to start";
  return FloatText(players) + "/4 Players";
}

std::string ServerText(int server) {
  if (server == 2) return "Server : EU";
  if (server == 1) return "Server : US";
  return "Server : Asia";
}

std::string ProgressText(int kills, int killsNeeded, int bags, int bagsNeeded) {
  return "Hostiles Neutralized " + std::to_string(kills) + "/" + std::to_string(killsNeeded) + "\nIntel Collected " +
         std::to_string(bags) + "/" + std::to_string(bagsNeeded);
}

bool ExtractionAvailable(int kills, int bags, int bagsNeeded) {
  const std::int64_t denominator = 5 * static_cast<std::int64_t>(bagsNeeded) + 5 * static_cast<std::int64_t>(kills);
  // Nothing neutralised and nothing needed: the ratio is undefined (bags collected would make
  // it +inf), so the button stays hidden.
  if (denominator == 0) return false;
  const float ratio = static_cast<float>(5 * static_cast<std::int64_t>(kills) + 5 * static_cast<std::int64_t>(bags)) /
                      static_cast<float>(denominator);
  return ratio > 0.6f;
}

}  // namespace stackup
