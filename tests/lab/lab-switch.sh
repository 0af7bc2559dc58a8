#!/usr/bin/env bash
# lab-switch.sh router2-silent on|off
# Makes router 2 drop its own Time Exceeded messages, ICMP and ICMPv6 (a
# hop that never answers a trace probe), or answer them again.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/lab.env"

case "${1:-} ${2:-}" in
  "router2-silent on")
    ip netns exec "$LAB_ROUTER2" nft flush chain ip lab output
    ip netns exec "$LAB_ROUTER2" nft flush chain ip6 lab6 output
    ip netns exec "$LAB_ROUTER2" nft add rule ip lab output icmp type time-exceeded drop
    ip netns exec "$LAB_ROUTER2" nft add rule ip6 lab6 output icmpv6 type time-exceeded drop ;;
  "router2-silent off")
    ip netns exec "$LAB_ROUTER2" nft flush chain ip lab output
    ip netns exec "$LAB_ROUTER2" nft flush chain ip6 lab6 output ;;
  *)
    echo "usage: $0 router2-silent on|off" >&2
    exit 2 ;;
esac
