/*
 * Turns a mission's tally into report lines, a reward and a grade. After an extraction the grade
 * comes from RankScore passed through RankFor; a failed mission skips both. The functions keep no
 * state between calls.
 */
#include "game/mission/MissionReport.h"

#include <algorithm>
#include <limits>

namespace stackup {

float RankScore(const MissionTally& t) {
  // Every step stays in float: the grade boundaries depend on single-precision rounding.
  // The counts are summed in 64 bits so absurd ones do not wrap round.
  const std::int64_t k = t.kills, b = t.bags, bn = t.bagsNeeded;
  // 10 kills with 4 of 4 bags score 70 / 70 = 1, an S; one surrendered hostile killed makes it
  // 69.96 / 70, so an A.
  const float numerator = static_cast<float>(5 * k + 5 * b) - 0.04f * static_cast<float>(t.surrenderedKilled);
  const float denominator = static_cast<float>(5 * k + 5 * bn);
  return numerator / denominator;
}

const char* RankFor(float score) {
  const double widened = static_cast<double>(score);
  const char* rank = "F";
  // On a boundary the widening decides: 0.9f becomes slightly less than 0.9 and stays a B, while
  // 0.8f becomes slightly more than 0.8 and earns the B. NaN fails every test and remains F.
  if (widened > 0.6) rank = "D";
  if (widened > 0.7) rank = "C";
  if (widened > 0.8) rank = "B";
  if (widened > 0.9) rank = "A";
  if (score >= 1.0f) rank = "S";
  return rank;
}

MissionReport BuildMissionReport(const MissionTally& t, bool extracted) {
  MissionReport r;
  const std::int64_t killMoney = 5 * static_cast<std::int64_t>(t.kills);
  const std::int64_t intelMoney = 10 * static_cast<std::int64_t>(t.bags);
  r.kills = std::to_string(t.kills) + " Hostiles Neutralized : " + std::to_string(killMoney) + " M";
  r.money += killMoney;
  r.intel = std::to_string(t.bags) + " Intel Collected : " + std::to_string(intelMoney) + " M";
  r.money += intelMoney;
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

int StoredMoney(std::int64_t money) {
  // Clamp before the cast, since a sum beyond int would not survive the narrowing.
  return static_cast<int>(std::clamp<std::int64_t>(money, 0, std::numeric_limits<int>::max()));
}

}  // namespace stackup
