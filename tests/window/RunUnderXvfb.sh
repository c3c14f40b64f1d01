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
exec xvfb-run -a -s "-screen 0 1280x720x24" "$@"
