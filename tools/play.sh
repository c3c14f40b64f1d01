#!/usr/bin/env bash
# Builds the game and runs it (headless where there is no display).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/build.sh release
exec build/release/apps/stackup/stackup "$@"
