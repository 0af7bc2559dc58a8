#!/usr/bin/env bash
# Floods UDP port 1979 with 100,000 datagrams of 32 bytes from one sender,
# once received by the port listener window and once by
# `socat -u UDP-RECV:1979 -` writing to a file, alternating the two so that
# both meet the same machine load. Every run takes a fresh network namespace
# with only lo up (root, or unprivileged user namespaces). Neither receiver
# sets its receive buffer: both get net.core.rmem_default. Prints each run,
# then the medians of each figure.
#
#   bench/listenflood.sh BUILD_DIR [runs] [datagrams]   default 5 runs, 100000
set -euo pipefail
program="$1/bench/listenflood"
runs=${2:-5}
count=${3:-100000}
export QT_QPA_PLATFORM=offscreen

source "$(dirname "$0")/common.sh"
install_peer socat socat

results=$(mktemp)
trap 'rm -f "$results"' EXIT
for run in $(seq "$runs"); do
  for receiver in window socat; do
    unshare "${unshare_args[@]}" bash -c 'ip link set lo up && exec "$0" "$1" "$2"' \
      "$program" "$receiver" "$count" 2>/dev/null | tee -a "$results"
  done
done

# The median of each key=value figure of one receiver's lines.
median() {
  grep "^listenflood $1:" "$results" | tr ' ' '\n' | grep "^$2=" | cut -d= -f2 | sort -n | awk '
    { v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'
}
for receiver in window socat; do
  printf "listenflood %s median of %d:" "$receiver" "$runs"
  for key in received lost rate timer_ms lines hwm_before_kib hwm_after_kib; do
    printf " %s=%s" "$key" "$(median "$receiver" "$key")"
  done
  printf " rmem_default=%s\n" "$(cat /proc/sys/net/core/rmem_default)"
done
