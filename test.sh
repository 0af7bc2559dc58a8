#!/usr/bin/env bash
# Sets up what is missing, builds Halvix with its tests and runs them all.
# The exit code is ctest's.
set -euo pipefail
cd "$(dirname "$0")"

./setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON -DHALVIX_WERROR=ON >/dev/null
cmake --build build

export QT_QPA_PLATFORM=offscreen
cd build
set +e
ctest --output-on-failure "$@"
exit $?
