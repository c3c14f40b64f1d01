/*
 * Steps a World by fixed frames and filters a recorded call log by kind.
 */
#include "tests/support/WorldFixture.h"

namespace stackup::test {

void StepFrames(World& world, int n, float dt) {
  for (int i = 0; i < n; ++i) world.Step(dt);
}

void StepSeconds(World& world, float seconds, float dt) {
  // Adding 0.5 rounds to the nearest frame, so a quotient of 59.9999 still gives 60 steps.
  const int n = static_cast<int>(seconds / dt + 0.5f);
  StepFrames(world, n, dt);
}

std::vector<std::string> CallLog::Of(const std::string& what) const {
  std::vector<std::string> out;
  // The colon check keeps "a:LateUpdate" out of a search for "Update"; "a:Update" yields "a".
  for (const auto& c : calls)
    if (c.size() > what.size() && c.compare(c.size() - what.size(), what.size(), what) == 0 &&
        c[c.size() - what.size() - 1] == ':')
      out.push_back(c.substr(0, c.size() - what.size() - 1));
  return out;
}

}  // namespace stackup::test
