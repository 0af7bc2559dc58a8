#!/usr/bin/env bash
# Tears the network lab down: its namespaces (and with them every veth pair
# and rule) and the client's private name-service files. Safe to run twice.
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/lab.env"

if [ "$(id -u)" -ne 0 ]; then
  echo "lab: skipped: not root, so no lab was built"
  exit 77
fi
for ns in "${LAB_NAMESPACES[@]}"; do
  ip netns del "$ns" 2>/dev/null || true
done
rm -rf "/etc/netns/$LAB_CLIENT"
echo "lab: down"
