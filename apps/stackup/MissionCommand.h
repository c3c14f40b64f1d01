#pragma once
// The command line of one headless mission: `stackup [flags]`.
#include <string>

#include "apps/stackup/HeadlessMission.h"

namespace stackup {

// Parse argv into `options`. Returns -1 to go on and run, else the exit status to leave with
// (0 after --help, 1 after a usage error, whose message, naming the flag, went to stderr).
int ParseMissionCommand(int argc, const char* const* argv, HeadlessOptions& options);

// Parse and run: the exit status of the program.
int RunMissionCommand(int argc, const char* const* argv);

}  // namespace stackup
