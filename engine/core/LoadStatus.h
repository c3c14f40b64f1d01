#pragma once
// The one result of loading a data file: fine, or one message a person can act on
// ("content/maps/food_court.json:212: hostiles[3].template: unknown hostile template").
#include <string>

namespace stackup {

struct LoadStatus {
  bool ok = true;
  std::string message;  // empty when ok

  explicit operator bool() const { return ok; }
  static LoadStatus Fail(std::string message) { return {false, std::move(message)}; }
};

}  // namespace stackup
