#!/usr/bin/env bash
# Builds the network lab: network namespaces joined by veth pairs, with
# addresses in 10.200.0.0/16 that exist only inside them.
#
#   client 10.200.1.2 -- 10.200.1.1 router1 10.200.2.1 -- 10.200.2.2 router2
#   router2 10.200.3.1 -- 10.200.3.2 target
#   router2 10.200.4.1 -- 10.200.4.2 rejected  (router2 answers every packet
#                                              for it with host-unreachable)
#   router1 discards 10.200.9.0/24 without a word (a host that never answers)
#   router2 10.200.6.1 -- 10.200.6.2 sweep, which holds 10.200.5.10, .20 and
#           .30; router2 discards the rest of 10.200.5.0/24 without a word
#           (a range to sweep: three live hosts, the others silent)
#
# The client's hosts file names two of the three sweep hosts, so that their
# reverse look-ups find names without a name server; every other reverse
# look-up fails at once (nothing answers on 127.0.0.1 port 53).
#
# Every link also carries IPv6 under fd00:200::/48, the same shape: link n
# is fd00:200:n::/64 (client fd00:200:1::2, router1 fd00:200:1::1 and
# fd00:200:2::1, router2 fd00:200:2::2, target fd00:200:3::2, rejected
# fd00:200:4::2, sweep fd00:200:6::2), router1 discards fd00:200:9::/64,
# router1 has no route to fd00:200:8::/64 (it answers ICMPv6 no route),
# router1 also has fe80::1 on the client's link, and router2 rejects
# fd00:200:4::2 with ICMPv6 address unreachable.
#
# lab-switch.sh makes router 2 silent (drops its Time Exceeded messages).
# Anything run with "ip netns exec $LAB_CLIENT" uses a resolv.conf naming
# 127.0.0.1 inside the client, so no look-up reaches the machine's name
# server. Exit code 77 (skipped) when not root.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/lab.env"

if [ "$(id -u)" -ne 0 ]; then
  echo "lab: skipped: building network namespaces needs root"
  exit 77
fi

"$here/lab-down.sh" >/dev/null 2>&1 || true

nsx() { local ns=$1; shift; ip netns exec "$ns" "$@"; }

for ns in "${LAB_NAMESPACES[@]}"; do
  ip netns add "$ns"
  nsx "$ns" ip link set lo up
  # Without this the kernel limits ICMP errors per destination and answers
  # vanish from a quick series of probes.
  nsx "$ns" sysctl -qw net.ipv4.icmp_ratelimit=0
  # IPv6 limits its errors too, by default one per 100 ms: a live hop would
  # look silent.
  nsx "$ns" sysctl -qw net.ipv6.icmp.ratelimit=0
  # The links made below skip duplicate address detection for their
  # link-local addresses too: until it ends, neighbour discovery has no
  # source and the first packets of a trace are lost.
  nsx "$ns" sysctl -qw net.ipv6.conf.default.accept_dad=0
  nsx "$ns" sysctl -qw net.ipv6.conf.all.accept_dad=0
done
nsx "$LAB_CLIENT" sysctl -qw net.ipv4.ping_group_range="0 2147483647"
nsx "$LAB_ROUTER1" sysctl -qw net.ipv4.ip_forward=1
nsx "$LAB_ROUTER2" sysctl -qw net.ipv4.ip_forward=1
nsx "$LAB_ROUTER1" sysctl -qw net.ipv6.conf.all.forwarding=1
nsx "$LAB_ROUTER2" sysctl -qw net.ipv6.conf.all.forwarding=1

# link NS_A IF_A ADDR_A NS_B IF_B ADDR_B: IPv4 /24s, and the IPv6 /64 of the
# same link number (10.200.n.x is fd00:200:n::x). nodad: usable at once,
# without duplicate address detection's wait.
link() {
  ip link add "$2" netns "$1" type veth peer name "$5" netns "$4"
  nsx "$1" ip addr add "$3/24" dev "$2"
  nsx "$4" ip addr add "$6/24" dev "$5"
  nsx "$1" ip addr add "$(v6 "$3")/64" dev "$2" nodad
  nsx "$4" ip addr add "$(v6 "$6")/64" dev "$5" nodad
  nsx "$1" ip link set "$2" up
  nsx "$4" ip link set "$5" up
}
# 10.200.n.x -> fd00:200:n::x
v6() { local IFS=.; set -- $1; echo "fd00:200:$3::$4"; }
link "$LAB_CLIENT"  c-r1  10.200.1.2 "$LAB_ROUTER1" r1-c  10.200.1.1
link "$LAB_ROUTER1" r1-r2 10.200.2.1 "$LAB_ROUTER2" r2-r1 10.200.2.2
link "$LAB_ROUTER2" r2-t  10.200.3.1 "$LAB_TARGET"  t-r2  10.200.3.2
link "$LAB_ROUTER2" r2-x  10.200.4.1 "$LAB_REJECTED" x-r2 10.200.4.2

nsx "$LAB_CLIENT"   ip route add default via 10.200.1.1
nsx "$LAB_ROUTER1"  ip route add default via 10.200.2.2
nsx "$LAB_ROUTER1"  ip route add blackhole 10.200.9.0/24
nsx "$LAB_ROUTER2"  ip route add 10.200.1.0/24 via 10.200.2.1
nsx "$LAB_TARGET"   ip route add default via 10.200.3.1
link "$LAB_ROUTER2" r2-s  10.200.6.1 "$LAB_SWEEP"  s-r2  10.200.6.2
for host in $LAB_SWEEP_HOSTS; do
  nsx "$LAB_SWEEP" ip addr add "$host/32" dev s-r2
  nsx "$LAB_ROUTER2" ip route add "$host/32" via 10.200.6.2
done
nsx "$LAB_ROUTER2" ip route add blackhole 10.200.5.0/24
nsx "$LAB_SWEEP"   ip route add default via 10.200.6.1
nsx "$LAB_REJECTED" ip route add default via 10.200.4.1

nsx "$LAB_CLIENT"   ip -6 route add default via fd00:200:1::1
nsx "$LAB_ROUTER1"  ip -6 route add default via fd00:200:2::2
nsx "$LAB_ROUTER1"  ip -6 route add blackhole fd00:200:9::/64
nsx "$LAB_ROUTER1"  ip -6 route add unreachable fd00:200:8::/64
# A link-local address to reach router 1 by, from the client through c-r1.
nsx "$LAB_ROUTER1"  ip addr add fe80::1/64 dev r1-c nodad
nsx "$LAB_ROUTER2"  ip -6 route add fd00:200:1::/64 via fd00:200:2::1
nsx "$LAB_TARGET"   ip -6 route add default via fd00:200:3::1
nsx "$LAB_REJECTED" ip -6 route add default via fd00:200:4::1
nsx "$LAB_SWEEP"    ip -6 route add default via fd00:200:6::1

nsx "$LAB_ROUTER2" nft -f - <<'NFT'
table ip lab {
  chain forward {
    type filter hook forward priority 0; policy accept;
    ip daddr 10.200.4.2 reject with icmp type host-unreachable
  }
  chain output {
    type filter hook output priority 0; policy accept;
  }
}
table ip6 lab6 {
  chain forward {
    type filter hook forward priority 0; policy accept;
    ip6 daddr fd00:200:4::2 reject with icmpv6 type addr-unreachable
  }
  chain output {
    type filter hook output priority 0; policy accept;
  }
}
NFT

mkdir -p "/etc/netns/$LAB_CLIENT"
echo "nameserver 127.0.0.1" > "/etc/netns/$LAB_CLIENT/resolv.conf"
# Host names come from /etc/hosts and that name server only, never from a
# resolver service of the machine reached outside the namespace.
echo "hosts: files dns" > "/etc/netns/$LAB_CLIENT/nsswitch.conf"
cat > "/etc/netns/$LAB_CLIENT/hosts" <<'HOSTS'
127.0.0.1	localhost
::1	localhost ip6-localhost ip6-loopback
10.200.5.10	alpha.sweep.lab
10.200.5.20	bravo.sweep.lab
HOSTS

# The target must answer through both routers before anyone relies on it.
nsx "$LAB_CLIENT" traceroute -n -q 1 -w 2 -m 3 10.200.3.2 | grep -q " 3  10.200.3.2 "
nsx "$LAB_CLIENT" traceroute -6 -n -q 1 -w 2 -m 3 fd00:200:3::2 | grep -q " 3  fd00:200:3::2 "
nsx "$LAB_CLIENT" fping -q -r 1 -t 2000 10.200.5.30
echo "lab: up"
