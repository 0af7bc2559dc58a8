#!/usr/bin/env bash
# `halvix sweep` of the lab's sweep range beside `fping -a -r 0 -t 2700 -g`
# (one try each, the same 2.7 s wait), alternating, start to exit; the
# medians. Runs inside the lab's client namespace: bench.sh starts it
# through tests/lab/lab-exec.sh.
#
#   bench/commandsweep.sh BUILD_DIR [runs]   default 5 runs
set -euo pipefail
build=$(cd "$1" && pwd)
runs=${2:-5}
seconds() { local s e; s=$(date +%s%N); "$@" >/dev/null 2>&1 || true; e=$(date +%s%N); awk -v ns=$((e - s)) 'BEGIN { printf "%.3f", ns / 1e9 }'; }
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
ours=(); theirs=()
for run in $(seq "$runs"); do
  ours+=("$(seconds "$build/halvix" sweep 10.200.5.0/24)")
  theirs+=("$(seconds fping -a -r 0 -t 2700 -g 10.200.5.0/24)")
  echo "lab /24 sweep, run $run: halvix sweep ${ours[-1]} s, fping -g ${theirs[-1]} s"
done
echo "lab /24 sweep, median of $runs: halvix sweep $(printf '%s\n' "${ours[@]}" | median) s, fping -a -r 0 -t 2700 -g $(printf '%s\n' "${theirs[@]}" | median) s"
