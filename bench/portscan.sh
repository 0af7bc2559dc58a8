#!/usr/bin/env bash
# The full loopback connect scan (127.0.0.1, ports 1 to 65535) three ways,
# interleaved so that all meet the same machine load: the port scanner
# window (bench/portscan), the floor of the scanner's socket rules without
# Qt (bench/portscanfloor), each with 99 and with 999 connects in flight,
# and `nmap -sT -p1-65535 -T5 --max-retries 0 -n` (which the script
# installs when missing). Everything runs in one fresh network namespace
# with only lo up (root, or unprivileged user namespaces), so no port of the
# machine is touched. Prints each run with the load average beside it, then
# the medians and the scanner's ratio to the floor.
#
#   bench/portscan.sh BUILD_DIR [runs]   default 5 runs
set -euo pipefail
build="$1"
runs=${2:-5}
export QT_QPA_PLATFORM=offscreen

source "$(dirname "$0")/common.sh"
install_peer nmap nmap

exec unshare "${unshare_args[@]}" bash -euo pipefail -c '
build="$1"
runs="$2"
ip link set lo up
results=$(mktemp)
trap "rm -f \"$results\"" EXIT

for run in $(seq "$runs"); do
  load=$(cut -d" " -f1 /proc/loadavg)
  for n in 99 999; do
    "$build/bench/portscan" 1 "$n" 2>/dev/null | grep "run 1:" |
      sed -E "s/.*max ([0-9]+) run 1: ([0-9.]+) s.*/scan \1 \2/" | tee -a "$results"
    "$build/bench/portscanfloor" 1 "$n" | grep "run 1:" |
      sed -E "s/.*max ([0-9]+) run 1: ([0-9.]+) s.*/floor \1 \2/" | tee -a "$results"
  done
  start=$(date +%s%N)
  nmap -sT -p1-65535 -T5 --max-retries 0 -n 127.0.0.1 >/dev/null
  end=$(date +%s%N)
  echo "nmap - $(awk -v ns=$((end - start)) "BEGIN { printf \"%.3f\", ns / 1e9 }")" | tee -a "$results"
  echo "round $run load $load"
done

median() {
  grep "^$1 $2 " "$results" | cut -d" " -f3 | sort -n |
    awk "{ v[NR] = \$1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }"
}
nmap=$(median nmap -)
for n in 99 999; do
  scan=$(median scan "$n")
  floor=$(median floor "$n")
  awk -v n="$n" -v s="$scan" -v f="$floor" -v m="$nmap" -v r="$runs" "BEGIN {
    printf \"median of %d, %d in flight: scanner %.3f s, floor %.3f s, scanner/floor %.2f, scanner/nmap %.2f\n\",
      r, n, s, f, s / f, s / m }"
done
echo "nmap -sT -p1-65535 -T5 --max-retries 0 -n median of $runs: $nmap s"
' portscan "$build" "$runs"
