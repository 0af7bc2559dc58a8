#!/usr/bin/env bash
# Sets up what is missing, builds Halvix (Release) and starts it.
set -euo pipefail
cd "$(dirname "$0")"

./setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build build --target halvix

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run.sh: no display found; start it under a virtual one with: xvfb-run -a ./run.sh" >&2
  exit 1
fi
exec ./build/halvix "$@"
