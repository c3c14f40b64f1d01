#!/usr/bin/env bash
# SDL, OpenGL and Dear ImGui stay in the window client: no file of the engine, the network
# service, the game or the content includes one of their headers.
set -euo pipefail
root=${1:?source tree}
pattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](SDL2?/|SDL[_.]|GL/|GLES[0-9]*/|EGL/|KHR/|imgui|backends/imgui|stb_image)'
found=$(grep -rEn --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.cc' "$pattern" \
  "$root/engine" "$root/net" "$root/game" "$root/content" || true)
if [ -n "$found" ]; then
  echo "window-client headers included outside apps/stackup/window:"
  echo "$found"
  exit 1
fi
echo "no SDL, GL or ImGui header below the window client"
