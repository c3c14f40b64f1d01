#!/usr/bin/env bash
# Runs one window test in a virtual X server with Mesa's software renderer and no sound
# card. Where xvfb-run is not installed the test is skipped (exit 77), never failed.
set -euo pipefail
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "SKIPPED: xvfb-run is not installed (tools/setup.sh installs xvfb); the window tests need an X server"
  exit 77
fi
export LIBGL_ALWAYS_SOFTWARE=1
# The software renderer would take every core; the other tests share them.
export LP_NUM_THREADS=${LP_NUM_THREADS:-4}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
# Mesa's driver is unloaded at exit, so the few allocations it keeps for the process cannot
# be attributed (LeakSanitizer shows them as "unknown module"); leak checks stay on in every
# other test, address and undefined-behaviour checks stay on here. Appended, because the test
# command sets its own options and the last setting of a flag wins.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
exec xvfb-run -a -s "-screen 0 1280x720x24" "$@"
