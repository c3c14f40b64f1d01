/*
 * Builds the validators and helpers that the command lines share. Each validator follows CLI11's
 * convention: an empty string accepts the value and any other string is the error shown; the text
 * itself is left unchanged.
 */
#include "apps/stackup/CommandLineChecks.h"

#include <cmath>

#include "game/mission/MapTable.h"

namespace stackup {

CLI::Validator NumberFrom(double low, double high, const std::string& what) {
  return CLI::Validator(
      [=](std::string& text) -> std::string {
        std::size_t used = 0;
        double value = 0;
        try {
          value = std::stod(text, &used);
        } catch (const std::exception&) {
          used = 0;
        }
        // stod stops at the first character it cannot use, so "12abc" reads 3 of 6 characters and
        // is refused. NaN needs the isfinite test, because both range comparisons are false for
        // it.
        if (used != text.size() || !std::isfinite(value) || value < low || value > high) {
          char range[96];
          std::snprintf(range, sizeof range, "%g to %g", low, high);
          return "must be a number of " + what + " from " + range + ", not '" + text + "'";
        }
        return {};
      },
      "NUMBER");
}

CLI::Validator SeedNumber() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        const bool digits =
            !text.empty() && text.size() <= 20 && text.find_first_not_of("0123456789") == std::string::npos;
        // Two digit strings of equal length sort as their numbers do, so the 20-digit case is
        // compared as text and nothing can overflow.
        if (!digits || (text.size() == 20 && text > "18446744073709551615"))
          return "must be a whole number from 0 to 18446744073709551615, not '" + text + "'";
        return {};
      },
      "SEED");
}

std::vector<std::string> MapSceneNames() {
  std::vector<std::string> maps;
  for (const MapInfo& m : kMapTable) maps.emplace_back(m.sceneName);
  return maps;
}

int UsageExit(const CLI::App& app, const CLI::ParseError& e) {
  // exit prints the help or the error.
  const int status = app.exit(e);
  return status == 0 ? 0 : 1;
}

}  // namespace stackup
