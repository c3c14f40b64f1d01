// The game client. Without a display it runs one offline mission headless: the player walks
// into the start zone on a built-in autopilot, the World steps at a fixed 1/60 s from a seed,
// and a summary of where the mission got to is printed.
#include <CLI/CLI.hpp>

#include <cmath>
#include <string>
#include <vector>

#include "apps/stackup/HeadlessMission.h"
#include "apps/stackup/RoomMission.h"
#include "game/mission/MapTable.h"

namespace {

// CLI11's range check lets "nan" through, so the seconds get a check of their own.
CLI::Validator GameSeconds() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        std::size_t used = 0;
        float value = 0;
        try {
          value = std::stof(text, &used);
        } catch (const std::exception&) {
          used = 0;
        }
        if (used != text.size() || !std::isfinite(value) || value < 0.0f || value > 86400.0f)
          return "must be a number of seconds from 0 to 86400, not '" + text + "'";
        return {};
      },
      "SECONDS");
}

// A seed is a whole number from 0 up; read as unsigned, "-1" would wrap round to a huge one.
CLI::Validator Seed() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        const bool digits = !text.empty() && text.size() <= 20 &&
                            text.find_first_not_of("0123456789") == std::string::npos;
        if (!digits || (text.size() == 20 && text > "18446744073709551615"))
          return "must be a whole number from 0 to 18446744073709551615, not '" + text + "'";
        return {};
      },
      "SEED");
}

}  // namespace

int main(int argc, char** argv) {
  stackup::HeadlessOptions o;
  std::vector<std::string> maps;
  for (const stackup::MapInfo& m : stackup::kMapTable) maps.emplace_back(m.sceneName);

  CLI::App app{"Stackup: one offline mission, run headless with the built-in autopilot"};
  app.add_option("--map", o.map, "map to play, by its scene name")->check(CLI::IsMember(maps))->capture_default_str();
  app.add_flag("--night", o.night, "a night mission (default: day)");
  app.add_option("--seconds", o.seconds, "game seconds to run")->check(GameSeconds())->capture_default_str();
  app.add_option("--seed", o.seed, "random seed of the run")->check(Seed())->capture_default_str();
  app.add_option("--prefs", o.prefs,
                 std::string("preference store file (default: the user's data directory); '") + stackup::kMemoryPrefs +
                     "' keeps nothing");
  app.add_option("--content", o.contentDir, "content folder (default: the source tree's)")->check(CLI::ExistingDirectory);
  stackup::RoomOptions room;
  stackup::AddRoomOptions(app, room);
  CLI11_PARSE(app, argc, argv);
  if (room.wanted()) return stackup::RunRoomMission(o, room);
  return stackup::RunHeadlessMission(o);
}
