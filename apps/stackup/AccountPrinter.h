#pragma once
// The short human-readable account of a run, one line per moment a player would mention:
// staging, the start, placement, each kill and bag, downs and revives, extraction or failure.
#include <cstdio>
#include <string>

#include "apps/stackup/MissionEvent.h"

namespace stackup {

class AccountPrinter {
 public:
  explicit AccountPrinter(std::FILE* out) : out_(out) {}
  void Write(const MissionEvent& e);

 private:
  void Line(double time, const std::string& text);

  std::FILE* out_;
  int killsNeeded_ = 0;
  int bagsNeeded_ = 0;
};

// "[  12.3 s] " before each line.
std::string AccountStamp(double time);

}  // namespace stackup
