#!/usr/bin/env bash
# The command line beside the peer each command replaces, in one run,
# interleaved so that both meet the same machine load; medians of five:
#
# - `halvix ping 127.0.0.1 -c 1` beside `ping -c 1 127.0.0.1`, start to exit;
# - `halvix scan 127.0.0.1` beside `nmap -sT -p1-65535 -T5 --max-retries 0 -n`,
#   the full loopback range, in a namespace with only lo up;
# - `halvix connections --json` beside `ss -tan4`, at 20,000 loopback TCP
#   sockets (10,000 connections) in a namespace of their own;
# - `halvix sweep 10.200.5.0/24` beside `fping -a -r 0 -t 2700 -g` in the lab
#   (root), the same one try and 2.7 s wait.
#
#   bench/commandline.sh BUILD_DIR [runs]   default 5 runs
set -euo pipefail
build=$(cd "$1" && pwd)
runs=${2:-5}
here=$(cd "$(dirname "$0")" && pwd)

source "$here/common.sh"
install_peer nmap nmap
install_peer ping iputils-ping
install_peer fping fping

# Seconds of one command, start to exit.
export -f 2>/dev/null || true
timed='t() { local s e; s=$(date +%s%N); "$@" >/dev/null 2>&1 || true; e=$(date +%s%N); awk -v ns=$((e - s)) "BEGIN { printf \"%.4f\", ns / 1e9 }"; }
median() { sort -n | awk "{ v[NR] = \$1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }"; }'

exec unshare "${unshare_args[@]}" bash -euo pipefail -c "$timed"'
build="$1"; runs="$2"; here="$3"
ip link set lo up
ours=(); theirs=()
for run in $(seq "$runs"); do
  ours+=("$(t "$build/halvix" ping 127.0.0.1 -c 1)")
  theirs+=("$(t ping -c 1 127.0.0.1)")
  echo "ping -c 1, run $run: halvix ${ours[-1]} s, ping ${theirs[-1]} s"
done
echo "ping -c 1 start to exit, median of $runs: halvix $(printf "%s\n" "${ours[@]}" | median) s, ping $(printf "%s\n" "${theirs[@]}" | median) s"

ours=(); theirs=()
for run in $(seq "$runs"); do
  ours+=("$(t "$build/halvix" scan 127.0.0.1)")
  theirs+=("$(t nmap -sT -p1-65535 -T5 --max-retries 0 -n 127.0.0.1)")
  echo "full loopback scan, run $run: halvix scan ${ours[-1]} s, nmap -sT ${theirs[-1]} s"
done
echo "full loopback scan, median of $runs: halvix scan $(printf "%s\n" "${ours[@]}" | median) s, nmap -sT $(printf "%s\n" "${theirs[@]}" | median) s"

# 10,000 connections from two holders of 10,000 sockets each, so that no
# process passes a descriptor limit of 20,000.
ulimit -n "$(ulimit -Hn)"
python3 "$here/holdsockets.py" 5000 2345 & first=$!
python3 "$here/holdsockets.py" 5000 2346 & second=$!
until [ "$(ss -tan4 state established | wc -l)" -gt 20000 ]; do sleep 0.2; done
echo "sockets: $(ss -tan4 | tail -n +2 | wc -l)"
ours=(); theirs=()
for run in $(seq "$runs"); do
  ours+=("$(t "$build/halvix" connections --json)")
  theirs+=("$(t ss -tan4)")
  echo "20,000 sockets, run $run: halvix connections --json ${ours[-1]} s, ss -tan4 ${theirs[-1]} s"
done
echo "20,000 sockets, median of $runs: halvix connections --json $(printf "%s\n" "${ours[@]}" | median) s, ss -tan4 $(printf "%s\n" "${theirs[@]}" | median) s"
kill "$first" "$second"
' commandline "$build" "$runs" "$here"
