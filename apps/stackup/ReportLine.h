#pragma once
// The report of one ended mission as one JSON line on standard output:
// {"event":"report","map":..,"night":..,"complete":..,"kills":..,"intel":..,"intel_needed":..,
//  "surrendered_killed":..,"rank":..,"money_earned":..,"money_total":..,"seconds":..}
// Its numbers are those the report screen shows.
#include <string>

namespace stackup {

class World;

struct ReportLine {
  std::string map;             // the report screen's map name
  bool night = false;
  bool complete = false;       // extracted (the screen reads "Mission Complete")
  int kills = 0;               // hostiles neutralised
  int intel = 0;               // intel bags collected
  int intelNeeded = 0;         // bags present after thinning
  int surrenderedKilled = 0;
  std::string rank;            // "F" .. "S"
  int moneyEarned = 0;         // this mission's reward in M
  int moneyTotal = 0;          // "Money" in the store afterwards
  double seconds = 0.0;        // game seconds from the start to the end of the mission
};

// Read the report from the mission controller and the store once the report is shown.
// `startedAt` and `endedAt` are the game times of the start and the end.
ReportLine ReadReportLine(const World& world, double startedAt, double endedAt);

// The JSON line (no line break).
std::string FormatReportLine(const ReportLine& report);

}  // namespace stackup
