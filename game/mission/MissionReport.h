#pragma once
// The end-of-mission report: money per hostile and per bag, the extraction bonus, and the
// grade. Pure rules, so the controller and the tests share one source of truth.
#include <cstdint>
#include <string>

namespace stackup {

struct MissionTally {
  int kills = 0;              // hostiles neutralised
  int bags = 0;               // intel bags collected
  int bagsNeeded = 0;         // bags present after thinning
  int surrenderedKilled = 0;  // surrendered hostiles this player killed
};

struct MissionReport {
  std::string kills;            // "<K> Hostiles Neutralized : <5K> M"
  std::string intel;            // "<B> Intel Collected : <10B> M"
  std::string surrendered;      // "<S> Surrendered Hostiles Killed : + Rank" / "- Rank"
  std::string missionComplete;  // "Mission Complete : 100 M" / "Mission Fail : 0 M"
  std::string rank;             // "F" .. "S"
  std::int64_t money = 0;       // reward of this mission in M (64 bits: absurd counts do not wrap)
};

// Rank score (5K + 5B - 0.04S) / (5K + 5BN), computed in single precision; NaN when 0/0.
float RankScore(const MissionTally& t);
// Grade of a score: the thresholds 0.6 .. 0.9 are double-precision constants compared with
// the widened score, the last test (S) compares with 1 in single precision.
const char* RankFor(float score);
// Texts and reward of the report; a failed mission pays kills and intel only, graded "F".
MissionReport BuildMissionReport(const MissionTally& t, bool extracted);
// "<money> M earned".
std::string MoneyEarnedText(int money);
// A sum of money as the store keeps it: clamped into 0 .. the largest int.
int StoredMoney(std::int64_t money);

}  // namespace stackup
