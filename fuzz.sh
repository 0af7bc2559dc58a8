#!/bin/bash
# Builds the libFuzzer targets in fuzz/ with clang and runs each for a while.
#
#   ./fuzz.sh [seconds per target] [target...]     (default 300 s, every target)
#   JOBS=2 ./fuzz.sh 300                           (two targets at a time)
#   BUILD=0 ./fuzz.sh 300 fuzz_hostlist             (run what is built as it is)
#
# Each target starts from its seeds (fuzz/seeds/<name>/ and the tests'
# fixtures of its parser) and grows a corpus of its own in
# build-fuzz/corpus/<name>/, kept between runs. An input that makes a target
# fail is written to build-fuzz/findings/<name>/; each run's output is in
# build-fuzz/logs/<name>.log. The summary at the end gives per target the
# inputs executed, the seconds run and the findings.
set -euo pipefail
cd "$(dirname "$0")"
seconds=${1:-300}
[ $# -gt 0 ] && shift
jobs=${JOBS:-1}
build=build-fuzz
all="fuzz_mxanswer fuzz_linkdump fuzz_sockdiag fuzz_procnettcp fuzz_procnet fuzz_resolvconf fuzz_leases
fuzz_osrelease fuzz_updatefile fuzz_hostlist fuzz_icmpreply fuzz_probeline"
targets=${*:-$all}

if [ "${BUILD:-1}" = 1 ] && [ ! -f $build/build.ninja ]; then
    launcher=
    command -v ccache >/dev/null && launcher=-DCMAKE_CXX_COMPILER_LAUNCHER=ccache
    CXX=clang++ cmake -S . -B $build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHALVIX_FUZZ=ON \
        -DBUILD_TESTING=OFF $launcher
fi
# shellcheck disable=SC2086
if [ "${BUILD:-1}" = 1 ]; then cmake --build $build -j"$jobs" --target $targets; fi

# Copies the seeds of a target into its corpus. The targets whose first
# bytes choose a mode get the fixtures with those bytes in front.
seed() {
    corpus=$build/corpus/$1
    mkdir -p "$corpus"
    name=${1#fuzz_}
    if [ -d fuzz/seeds/"$name" ]; then cp fuzz/seeds/"$name"/* "$corpus"/; fi
    case $1 in
    fuzz_linkdump)
        # The captured answers; a finding's input has its mode bytes already.
        cp tests/platform/data/linkdump-error-*.bin "$corpus"/
        for file in tests/platform/data/linkdump-[0-9a-df-z]*.bin; do
            { printf '\000\000'; cat "$file"; } >"$corpus/links-$(basename "$file")"
            { printf '\000\001'; cat "$file"; } >"$corpus/links-bymessage-$(basename "$file")"
        done
        for file in tests/platform/data/statsdump-*.bin; do
            { printf '\001\000'; cat "$file"; } >"$corpus/stats-$(basename "$file")"
        done ;;
    fuzz_procnet) cp tests/platform/data/snmp-* tests/platform/data/protocolstats-*.txt "$corpus"/ ;;
    fuzz_leases) cp tests/platform/data/networkconfig-*.bin "$corpus"/ ;;
    fuzz_osrelease) cp tests/platform/data/os-release "$corpus"/os-release-platform
                    cp tests/shell/data/os-release "$corpus"/os-release-shell ;;
    fuzz_hostlist) cp tests/icmp/data/hostlist-*.ini "$corpus"/ ;;
    esac
}

run() {
    mkdir -p $build/findings/"$1" $build/logs
    local start=$SECONDS
    $build/fuzz/"$1" -max_total_time="$seconds" -print_final_stats=1 -rss_limit_mb=1024 \
        -artifact_prefix=$build/findings/"$1"/ $build/corpus/"$1" >$build/logs/"$1".log 2>&1 || true
    echo $((SECONDS - start)) >$build/logs/"$1".seconds
}

for target in $targets; do
    seed "$target"
done
running=0
for target in $targets; do
    if [ "$running" -ge "$jobs" ]; then
        wait -n || true
        running=$((running - 1))
    fi
    run "$target" &
    running=$((running + 1))
done
wait

printf '%-18s %14s %8s %s\n' target executions seconds findings
for target in $targets; do
    log=$build/logs/$target.log
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    time=$(cat $build/logs/"$target".seconds)
    found=$(find $build/findings/"$target" -type f | wc -l)
    printf '%-18s %14s %8s %s\n' "$target" "${runs:-?}" "${time:-?}" "$found"
done
