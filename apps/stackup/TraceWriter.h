#pragma once
// The run's trace: one JSON object per line for every MissionEvent, e.g.
// {"frame":612,"time":10.2,"event":"counter","name":"EnemiesKilled","value":1,"previous":0}
// Only game state goes in (no wall-clock time), so a replay writes the same file.
#include <fstream>
#include <string>

#include "apps/stackup/MissionEvent.h"

namespace stackup {

class TraceWriter {
 public:
  // Opens (truncates) `path`; check ok().
  explicit TraceWriter(const std::string& path);
  bool ok() const { return static_cast<bool>(out_); }
  void Write(const MissionEvent& e);

 private:
  std::ofstream out_;
};

// The event's trace line, without the line break.
std::string TraceLine(const MissionEvent& e);

}  // namespace stackup
