#pragma once
// Value checks shared by the program's command lines. CLI11's own range check lets "nan"
// through, so numbers get checks of their own that name what is wrong.
#include <CLI/CLI.hpp>

#include <string>
#include <vector>

namespace stackup {

// A finite number from `low` to `high`, named `what` in the message ("seconds").
CLI::Validator NumberFrom(double low, double high, const std::string& what);
// A seed: a whole number from 0 to 2^64 - 1 (read as unsigned, "-1" would wrap round to a huge one).
CLI::Validator SeedNumber();
// The scene names of the map table, for CLI::IsMember.
std::vector<std::string> MapSceneNames();
// Turn CLI11's exit into the program's: 0 for help, 1 for every usage error.
int UsageExit(const CLI::App& app, const CLI::ParseError& e);

}  // namespace stackup
