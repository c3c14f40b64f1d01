/*
 * Pins down the arithmetic and wording of the mission report through plain function calls, without
 * a world or a network. Tables of tallies go through the report, rank and extraction functions.
 * Money and rank are separate sums over the same tally, so a mission can pay and still grade "F".
 * Many rows sit on an edge: zero over zero, a score that rounds across a threshold, or counts too
 * large for 32 bits.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/mission/MissionReport.h"
#include "game/mission/MissionTexts.h"

namespace stackup {
namespace {

// The tally is written as kills, bags, bags needed and surrendered hostiles killed; the other
// fields are what the report must say about it.
struct ReportCase {
  const char* name;
  MissionTally tally;
  bool extracted;
  int money;
  const char* rank;
  const char* surrendered;
  const char* complete;
};

class ReportExamples : public ::testing::TestWithParam<ReportCase> {};

// Money is 5 per kill plus 10 per bag, plus 100 only when extracted: ten kills and two bags with
// extraction give 50 + 20 + 100 = 170.
TEST_P(ReportExamples, PaysAndGrades) {
  const ReportCase& c = GetParam();
  const MissionReport r = BuildMissionReport(c.tally, c.extracted);
  EXPECT_EQ(r.money, c.money);
  EXPECT_EQ(r.rank, c.rank);
  EXPECT_EQ(r.surrendered, c.surrendered);
  EXPECT_EQ(r.missionComplete, c.complete);
  EXPECT_EQ(r.kills, std::to_string(c.tally.kills) + " Hostiles Neutralized : " + std::to_string(5 * c.tally.kills) + " M");
  EXPECT_EQ(r.intel, std::to_string(c.tally.bags) + " Intel Collected : " + std::to_string(10 * c.tally.bags) + " M");
}

// The score is 5 per kill and bag over 5 per kill and needed bag, so ten kills and two of three
// bags give (50 + 10) / (50 + 15) = 60/65. PastTargets gives (30 + 25) / (30 + 15), which is above
// 1.
INSTANTIATE_TEST_SUITE_P(
    Mission, ReportExamples,
    ::testing::Values(
        // 60/65 is above 0.9 and below 1.
        ReportCase{"TenKillsTwoBags", {10, 2, 3, 0}, true, 170, "A", "0 Surrendered Hostiles Killed : + Rank",
                   "Mission Complete : 100 M"},
        // (20 - 0.04) / 35 is below 0.6.
        ReportCase{"SurrenderPenalty", {4, 0, 3, 1}, true, 120, "F", "1 Surrendered Hostiles Killed : - Rank",
                   "Mission Complete : 100 M"},
        ReportCase{"FailureStillPaysKills", {3, 0, 3, 0}, false, 15, "F", "0 Surrendered Hostiles Killed : + Rank",
                   "Mission Fail : 0 M"},
        // A failed mission is "F" even when the score would be perfect.
        ReportCase{"FailureWithEverything", {5, 3, 3, 0}, false, 55, "F", "0 Surrendered Hostiles Killed : + Rank",
                   "Mission Fail : 0 M"},
        // Nothing neutralised and nothing needed: 0/0 grades "F".
        ReportCase{"EmptyMap", {0, 0, 0, 0}, true, 100, "F", "0 Surrendered Hostiles Killed : + Rank",
                   "Mission Complete : 100 M"},
        // Counters past their targets reach "S".
        ReportCase{"PastTargets", {6, 5, 3, 0}, true, 180, "S", "0 Surrendered Hostiles Killed : + Rank",
                   "Mission Complete : 100 M"}),
    [](const auto& p) { return std::string(p.param.name); });

// Absurd counts are paid in 64 bits and the store gets the sum clamped, never a wrapped one.
TEST(MissionReport, AbsurdCountsDoNotWrap) {
  const MissionReport r = BuildMissionReport({500'000'000, 300'000'000, 3, 0}, true);
  // The LL suffixes keep the expected sum in 64 bits too; 5 * 500,000,000 alone no longer fits a
  // 32-bit int.
  EXPECT_EQ(r.money, 2'500'000'000LL + 3'000'000'000LL + 100);
  EXPECT_EQ(r.kills, "500000000 Hostiles Neutralized : 2500000000 M");
  EXPECT_EQ(r.intel, "300000000 Intel Collected : 3000000000 M");
  EXPECT_EQ(r.rank, "S");
  EXPECT_EQ(StoredMoney(r.money), 2147483647);
  EXPECT_EQ(StoredMoney(2147483647), 2147483647);
  // One past the largest 32-bit value is the first sum that must be clamped; below, a negative sum
  // becomes 0.
  EXPECT_EQ(StoredMoney(2147483648LL), 2147483647);
  EXPECT_EQ(StoredMoney(-1), 0);
  EXPECT_EQ(StoredMoney(170), 170);
  EXPECT_TRUE(ExtractionAvailable(500'000'000, 0, 3));
}

struct RankCase {
  int num, den;
  const char* rank;
};

// The single-precision score meets double-precision thresholds: 3/5 and 4/5 round up past
// them, 7/10 and 9/10 round down below them.
TEST(MissionRank, FloatScoreAgainstDoubleThresholds) {
  // The rows outline the bands: "F" below 0.6, then "D", "C", "B" and "A" in steps of a tenth, and
  // "S" from 1.
  const RankCase cases[] = {{3, 5, "D"}, {7, 10, "D"}, {4, 5, "B"}, {9, 10, "B"}, {91, 100, "A"},
                            {1, 1, "S"}, {59, 100, "F"}, {3, 4, "C"}};
  for (const auto& c : cases) {
    // Both operands are converted first; integer division would turn the fractions below 1 into 0.
    const float r = static_cast<float>(c.num) / static_cast<float>(c.den);
    EXPECT_STREQ(RankFor(r), c.rank) << c.num << "/" << c.den;
  }
  // Comparisons of NaN with a threshold are false, so an undefined score has to end at the lowest
  // rank.
  EXPECT_STREQ(RankFor(std::nanf("")), "F");
}

TEST(MissionRank, ScoreIsSinglePrecision) {
  const MissionTally t{4, 0, 3, 1};
  // Exact equality is intended: the expected value is computed in floats, so a score worked out in
  // doubles could differ in its last bits.
  EXPECT_EQ(RankScore(t), (20.0f - 0.04f) / 35.0f);
  EXPECT_TRUE(std::isnan(RankScore(MissionTally{})));
}

struct ExtractionCase {
  int kills, bags, bagsNeeded;
  bool shown;
};

// The ratio is built like the rank score. The rows place the limit between 10/25 = 0.4, hidden,
// and 25/40 = 0.625, shown; a zero denominator hides the button even with two bags collected.
TEST(MissionExtraction, ButtonThreshold) {
  const ExtractionCase cases[] = {
      {2, 0, 3, false},  // 10/25
      {5, 0, 3, true},   // 25/40
      {0, 2, 3, true},   // 10/15
      {0, 0, 0, false},  // undefined ratio stays hidden
      {0, 2, 0, false},  // bags over nothing needed and nothing neutralised: still undefined
      {1, 0, 0, true},   // no bags needed: any kill gives 1
      {0, 0, 3, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ExtractionAvailable(c.kills, c.bags, c.bagsNeeded), c.shown)
        << c.kills << " " << c.bags << " " << c.bagsNeeded;
}

TEST(MissionTexts, StagingAndProgress) {
  EXPECT_EQ(PlayersReadyText(true, 1), "Step here to start");
  EXPECT_EQ(PlayersReadyText(false, 3), "3/4 Players");
  // The count is a float: a fraction is printed as it is, while a whole number such as 3 gets no
  // decimals.
  EXPECT_EQ(PlayersReadyText(false, 2.5f), "2.5/4 Players");
  EXPECT_EQ(ServerText(2), "Server : EU");
  EXPECT_EQ(ServerText(1), "Server : US");
  EXPECT_EQ(ServerText(0), "Server : Asia");
  EXPECT_EQ(ProgressText(3, 7, 1, 3), "Hostiles Neutralized 3/7\nIntel Collected 1/3");
  EXPECT_EQ(MoneyEarnedText(340), "340 M earned");
}

}  // namespace
}  // namespace stackup
