#pragma once
// The benchmark's measured threads (room server, echo, probe) run at a raised priority, all
// alike, so other work on the machine disturbs both round trips less and the same.
namespace stackup::net {

// Raise the calling thread's priority; returns the old nice value (unchanged if not allowed).
int RaiseThreadPriority();
// Put the calling thread's nice value back.
void RestoreThreadPriority(int nice);

}  // namespace stackup::net
