#include "net/loadtest/ThreadPriority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

namespace stackup::net {
namespace {

id_t ThreadId() { return static_cast<id_t>(syscall(SYS_gettid)); }

}  // namespace

int RaiseThreadPriority() {
  errno = 0;
  const int old = getpriority(PRIO_PROCESS, ThreadId());
  if (errno != 0) return 0;
  setpriority(PRIO_PROCESS, ThreadId(), -10);  // fails quietly without the right to; that is fine
  return old;
}

void RestoreThreadPriority(int nice) { setpriority(PRIO_PROCESS, ThreadId(), nice); }

}  // namespace stackup::net
