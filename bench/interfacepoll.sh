#!/usr/bin/env bash
# Times one read of the interface table here and in a network namespace of
# this script's own holding 100 interfaces (50 veth pairs: these kernels
# have no dummy links), beside `ip -s link`; then the idle CPU of the program
# with the traffic indicator and the bandwidth window running. Needs root
# for the namespace; it is deleted on every way out.
#
#   bench/interfacepoll.sh BUILD_DIR [runs]   runs of each figure, default 5
set -euo pipefail
program="$1/bench/interfacepoll"
runs=${2:-5}
export QT_QPA_PLATFORM=offscreen

for run in $(seq "$runs"); do
  "$program" reads 2>/dev/null
  "$program" ip 2>/dev/null
done

if [ "$(id -u)" -eq 0 ]; then
  ns="hvxpoll$$"
  trap 'ip netns del "$ns" 2>/dev/null || true' EXIT
  ip netns add "$ns"
  ip -n "$ns" link set lo up
  for i in $(seq 0 49); do
    ip -n "$ns" link add "va$i" type veth peer name "vb$i"
    ip -n "$ns" link set "va$i" up
    ip -n "$ns" link set "vb$i" up
  done
  for run in $(seq "$runs"); do
    ip netns exec "$ns" "$program" reads 2>/dev/null
    ip netns exec "$ns" "$program" ip 2>/dev/null
  done
else
  echo "not root: no namespace with 100 interfaces"
fi

for run in $(seq "$runs"); do
  "$program" idle 30 2>/dev/null
done
