#pragma once
// `stackup playtest --map M [--night] --runs N --jobs J [--json]`: the batch playtest's
// command line. argv[0] is "playtest".
namespace stackup {

// The exit status: 0 after the table (or --help), 1 on a usage or content error.
int RunPlaytestCommand(int argc, const char* const* argv);

}  // namespace stackup
