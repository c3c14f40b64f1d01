#include "game/mission/MissionReport.h"

namespace stackup {

float RankScore(const MissionTally& t) {
  // Every step stays in float: the grade boundaries depend on single-precision rounding.
  const float numerator = static_cast<float>(5 * t.kills + 5 * t.bags) - 0.04f * static_cast<float>(t.surrenderedKilled);
  const float denominator = static_cast<float>(5 * t.kills + 5 * t.bagsNeeded);
  return numerator / denominator;
}

const char* RankFor(float score) {
  const double widened = static_cast<double>(score);
  const char* rank = "F";
  if (widened > 0.6) rank = "D";
  if (widened > 0.7) rank = "C";
  if (widened > 0.8) rank = "B";
  if (widened > 0.9) rank = "A";
  if (score >= 1.0f) rank = "S";
  return rank;
}

MissionReport BuildMissionReport(const MissionTally& t, bool extracted) {
  MissionReport r;
  r.kills = std::to_string(t.kills) + " Hostiles Neutralized : " + std::to_string(5 * t.kills) + " M";
  r.money += 5 * t.kills;
  r.intel = std::to_string(t.bags) + " Intel Collected : " + std::to_string(10 * t.bags) + " M";
  r.money += 10 * t.bags;
  r.surrendered = std::to_string(t.surrenderedKilled) + " Surrendered Hostiles Killed : " +
                  (t.surrenderedKilled == 0 ? "+ Rank" : "- Rank");
  if (extracted) {
    r.missionComplete = "Mission Complete : 100 M";
    r.money += 100;
    r.rank = RankFor(RankScore(t));
  } else {
    r.missionComplete = "Mission Fail : 0 M";
    r.rank = "F";
  }
  return r;
}

std::string MoneyEarnedText(int money) { return std::to_string(money) + " M earned"; }

}  // namespace stackup
