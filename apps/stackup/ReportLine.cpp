/*
 * Reads a finished mission's figures back from the report screen's texts, the mission controller
 * and the preference store, and writes them as one JSON line. ReadReportLine gathers them into a
 * ReportLine and FormatReportLine serialises it. Since several figures are parsed from displayed
 * text, a change to that wording changes what is read here.
 */
#include "apps/stackup/ReportLine.h"

#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/prefs/PrefStore.h"
#include "engine/ui/Text.h"
#include "game/frontend/PrefKeys.h"
#include "game/mission/Manager.h"

namespace stackup {

namespace {

// The first Manager not flagged as a menu, or null when there is none.
const Manager* MissionController(const World& world) {
  for (const Manager* m : world.FindObjectsOfType<Manager>(true))
    if (!m->Menu) return m;
  return nullptr;
}

std::string TextOf(const Ref<Text>& t) { return t ? t->text : std::string(); }

// The whole number a report text starts with ("3 Hostiles Neutralized : 15 M" -> 3).
int LeadingNumber(const std::string& text) {
  // from_chars leaves the value at 0 for empty text, text that starts with no number (a leading
  // space included) or a number too large for int.
  int value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

}  // namespace

ReportLine ReadReportLine(const World& world, double startedAt, double endedAt) {
  ReportLine r;
  r.seconds = endedAt - startedAt;
  const Manager* m = MissionController(world);
  // Without a controller the result holds just the duration, with the other fields at their
  // defaults.
  if (!m) return r;
  r.map = TextOf(m->LevelName);
  r.night = m->nightmode == 1;
  r.complete = TextOf(m->Mission_Complete).starts_with("Mission Complete");
  r.kills = LeadingNumber(TextOf(m->Kills));
  r.intel = LeadingNumber(TextOf(m->Intel_Collected));
  r.intelNeeded = m->BagsNeeded;
  r.surrenderedKilled = LeadingNumber(TextOf(m->Killed_Surrendered_Hostile));
  r.rank = TextOf(m->Rank);
  r.moneyEarned = LeadingNumber(TextOf(m->MoneyEarned));
  if (const PrefStore* store = world.Get<PrefStore>()) r.moneyTotal = Read(*store, pref::Money);
  return r;
}

std::string FormatReportLine(const ReportLine& r) {
  // Keys in the documented order, not sorted.
  nlohmann::ordered_json j;
  j["event"] = "report";
  j["map"] = r.map;
  j["night"] = r.night;
  j["complete"] = r.complete;
  j["kills"] = r.kills;
  j["intel"] = r.intel;
  j["intel_needed"] = r.intelNeeded;
  j["surrendered_killed"] = r.surrenderedKilled;
  j["rank"] = r.rank;
  j["money_earned"] = r.moneyEarned;
  j["money_total"] = r.moneyTotal;
  // Whole frames of game time, so the figure reads cleanly (1/60 s frames).
  j["seconds"] = std::round(r.seconds * 100.0) / 100.0;
  return j.dump();
}

}  // namespace stackup
