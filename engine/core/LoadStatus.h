#pragma once
// The one result of loading a data file: fine, or one message a person can act on
// ("content/maps/food_court.json:212: hostiles[3].template: unknown hostile template"), with
// the kind of problem for callers that treat a missing file unlike a broken one.
#include <cstdint>
#include <string>

namespace stackup {

enum class LoadProblem : std::uint8_t {
  None,
  Unreadable,  // the file could not be opened
  Syntax,      // not JSON
  Content,     // JSON of the wrong shape or with a wrong value
};

struct LoadStatus {
  bool ok = true;
  std::string message;  // empty when ok
  LoadProblem problem = LoadProblem::None;

  explicit operator bool() const { return ok; }
  static LoadStatus Fail(std::string message, LoadProblem problem = LoadProblem::Content) {
    return {false, std::move(message), problem};
  }
};

}  // namespace stackup
