#!/usr/bin/env bash
# Builds the benchmarks (Release) and runs them. Scans of ports this script
# did not open run in a private network namespace with only lo up, so they
# touch no service of the machine: that needs root (or unprivileged user
# namespaces). For comparison, the full loopback scan of nmap (installed
# when missing) runs in the same namespace, alternating with the scanner's
# own runs and the floor of its socket rules (bench/portscan.sh) so that all
# meet the same machine load; five runs each, then the medians.
set -euo pipefail
cd "$(dirname "$0")"

./setup.sh

build=${BUILD_DIR:-build-bench}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target portscan portscanfloor startup netstat interfacepoll trafficgraph listenflood whoisanswer

QT_QPA_PLATFORM=offscreen "$build/bench/startup" 5 2>/dev/null

# The whois window under a 5 MB answer without a line break, then under a
# 200 MB flood, each from a server of its own on 127.0.0.1; a flood once per
# process, five times, then the median.
QT_QPA_PLATFORM=offscreen "$build/bench/whoisanswer" line 5 2>/dev/null
flood_peaks=()
for run in 1 2 3 4 5; do
  line=$(QT_QPA_PLATFORM=offscreen "$build/bench/whoisanswer" flood 200 2>/dev/null | sed "s/run 1:/run $run:/")
  echo "$line"
  flood_peaks+=("$(echo "$line" | sed -E 's/.*peak memory \+([0-9.]+) MiB.*/\1/')")
done
echo "whois 200 MB answer median of 5: peak memory +$(printf "%s\n" "${flood_peaks[@]}" | sort -n | sed -n 3p) MiB"

bench/interfacepoll.sh "$build" 5

# The bandwidth window's traffic graph: a second of updates with and
# without it, and the program's idle CPU with it shown and hidden.
bench/trafficgraph.sh "$build" 5

# The port listener's log under a flood of datagrams, beside socat (which
# the script installs when missing), each run in a namespace of its own.
bench/listenflood.sh "$build" 5

# The connection table and the statistics on 20,000 loopback sockets, in a
# namespace the program makes for itself (root), beside ss and nstat; then
# the same over ::1.
QT_QPA_PLATFORM=offscreen "$build/bench/netstat" own 2>/dev/null
QT_QPA_PLATFORM=offscreen "$build/bench/netstat" 2>/dev/null || echo "netstat benchmark skipped: it needs root"
QT_QPA_PLATFORM=offscreen "$build/bench/netstat" 10000 ipv6 2>/dev/null || echo "netstat benchmark over IPv6 skipped: it needs root"

# The address sweep beside fping, in a lab of its own (network namespaces
# need root).
if [ "$(id -u)" -eq 0 ]; then
  cmake --build "$build" --target ipsweep icmphelper tracerounds ipv6echo
  export HALVIX_LAB_PREFIX=hvxbench$$
  trap 'tests/lab/lab-down.sh >/dev/null' EXIT
  tests/lab/lab-up.sh >/dev/null
  QT_QPA_PLATFORM=offscreen tests/lab/lab-exec.sh "$build/bench/ipsweep" 5 2>/dev/null || true
  # A continuous trace every 0.1 s and every 1 s: another window's timer
  # and the CPU time per second.
  QT_QPA_PLATFORM=offscreen tests/lab/lab-exec.sh "$build/bench/tracerounds" 3 20 2>/dev/null || true
  # The probe helper beside a ping socket and a raw socket of the process.
  tests/lab/lab-exec.sh "$build/bench/icmphelper" "$(cd "$build" && pwd)/halvix-icmp-helper" 1000 5 2>/dev/null || true
  # Ping and trace over IPv6 beside ping -6 and traceroute -6.
  QT_QPA_PLATFORM=offscreen tests/lab/lab-exec.sh "$build/bench/ipv6echo" 5 20 2>/dev/null || true
  # The command line's sweep beside fping -g.
  cmake --build "$build" --target halvix halvix-icmp-helper
  tests/lab/lab-exec.sh bench/commandsweep.sh "$build" 5 || true
  tests/lab/lab-down.sh >/dev/null
  trap - EXIT
  unset HALVIX_LAB_PREFIX
fi

# The full loopback port scan beside its floor and nmap -sT, in a private
# network namespace.
bench/portscan.sh "$build" 5

# The command line beside ping, nmap -sT and ss -tan4 (20,000 sockets).
cmake --build "$build" --target halvix halvix-icmp-helper
bench/commandline.sh "$build" 5
