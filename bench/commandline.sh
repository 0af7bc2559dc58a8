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

# compare LABEL OURS... -- THEIRS...: both commands alternately, start to
# exit, each run and the medians.
functions='
seconds() { local s e; s=$(date +%s%N); "$@" >/dev/null 2>&1 || true; e=$(date +%s%N); awk -v ns=$((e - s)) "BEGIN { printf \"%.4f\", ns / 1e9 }"; }
median() { sort -n | awk "{ v[NR] = \$1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }"; }
compare() {
  local label=$1; shift
  local ours=() theirs=() split
  for ((split = 1; split <= $#; split++)); do [ "${!split}" = -- ] && break; done
  local first=("${@:1:split-1}") second=("${@:split+1}")
  for run in $(seq "$runs"); do
    ours+=("$(seconds "${first[@]}")")
    theirs+=("$(seconds "${second[@]}")")
    echo "$label, run $run: ${first[0]##*/} ${ours[-1]} s, ${second[0]} ${theirs[-1]} s"
  done
  echo "$label, median of $runs: ${first[*]##*/} $(printf "%s\n" "${ours[@]}" | median) s, ${second[*]} $(printf "%s\n" "${theirs[@]}" | median) s"
}'

exec unshare "${unshare_args[@]}" bash -euo pipefail -c "$functions"'
build="$1"; runs="$2"; here="$3"
ip link set lo up
compare "ping -c 1 start to exit" "$build/halvix" ping 127.0.0.1 -c 1 -- ping -c 1 127.0.0.1
compare "full loopback scan" "$build/halvix" scan 127.0.0.1 -- nmap -sT -p1-65535 -T5 --max-retries 0 -n 127.0.0.1

# 10,000 connections from two holders of 10,000 sockets each, so that no
# process passes a descriptor limit of 20,000.
ulimit -n "$(ulimit -Hn)"
python3 "$here/holdsockets.py" 5000 2345 & first=$!
python3 "$here/holdsockets.py" 5000 2346 & second=$!
until [ "$(ss -tan4 state established | wc -l)" -gt 20000 ]; do sleep 0.2; done
echo "sockets: $(ss -tan4 | tail -n +2 | wc -l)"
compare "20,000 sockets" "$build/halvix" connections --json -- ss -tan4
kill "$first" "$second"
' commandline "$build" "$runs" "$here"
