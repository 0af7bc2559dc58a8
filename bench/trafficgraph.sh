#!/usr/bin/env bash
# What the bandwidth window's traffic graph costs: one second of the
# window's updates with the graph shown and painted, beside the same with it
# hidden, and the graph's own part; then the idle CPU of the whole program
# with the bandwidth window open, graph shown and hidden taking turns.
#
#   bench/trafficgraph.sh BUILD_DIR [runs]   runs of each figure, default 5
set -euo pipefail
program="$1/bench/trafficgraph"
runs=${2:-5}
export QT_QPA_PLATFORM=offscreen

for run in $(seq "$runs"); do
  "$program" update 1000 2>/dev/null
done
for run in $(seq "$runs"); do
  "$program" idle 30 on 2>/dev/null
  "$program" idle 30 off 2>/dev/null
done
