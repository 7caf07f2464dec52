#!/usr/bin/env bash
# Runs the built tests as `make test` does, and leaves the machine as it found it:
#
#   scripts/run-tests.sh [ctest options...]    # in BUILD_DIR (default build), TEST_JOBS at once
#                                              # (default four per core, sixteen at most)
#
# Before the tests, what earlier runs that were killed left behind is swept: the mounts, loop
# devices, immutable flags and accounts their tests made (the test helpers record each one), and
# their processes. Every process the tests start carries this run's mark in its environment;
# one still there once ctest has ended outlived its test: it is named, killed, and the run fails.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD_DIR:-build}
# Most slow tests wait on real time (a demo test, a killed child, a full disk) and use a
# fraction of a core, so ctest runs four per core (sixteen at most).
jobs=${TEST_JOBS:-$(( $(nproc) * 4 < 16 ? $(nproc) * 4 : 16 ))}
mark_name=CORVANA_TEST_RUN
# A run's mark is a file it holds locked for as long as it runs: one whose lock is free is of a
# run that is gone, whatever became of its process id.
marks=${TMPDIR:-/tmp}

# The processes of this account (of every account, for root) that carry a run's mark, one
# "pid mark" a line.
marked_processes() {
    local found pid
    while IFS= read -r -d '' found; do
        pid=${found#/proc/}
        echo "${pid%%/*} ${found#*:$mark_name=}"
    done < <(grep -zsH -m 1 "^$mark_name=" /proc/[0-9]*/environ || true)
}

run_is_gone() {
    local mark=$1 fd status=0
    [[ -e $mark ]] || return 0
    exec {fd}<"$mark" || return 1
    flock -n "$fd" || status=1
    exec {fd}<&-
    return $status
}

sweep_gone_runs() {
    local pid mark waited
    local killed=()
    declare -A gone=()
    while read -r pid mark; do
        if [[ -n ${gone[$mark]+set} ]] || run_is_gone "$mark"; then
            gone[$mark]=1
            kill -KILL "$pid" 2>/dev/null && killed+=("$pid")
        fi
    done < <(marked_processes)
    for mark in "${!gone[@]}"; do
        echo "run-tests: killed what the run of $mark left running"
        rm -f "$mark"
    done
    # The things they made are undone once they are gone: until then their records stay locked.
    for waited in $(seq 0 100); do
        local living=()
        for pid in "${killed[@]}"; do
            [[ -e /proc/$pid ]] && living+=("$pid")
        done
        ((${#living[@]})) || break
        killed=("${living[@]}")
        sleep 0.1
    done
    if [[ -x $build/bin/corvana-test-sweep ]]; then
        "$build/bin/corvana-test-sweep"
    fi
}

# This run's processes still there once the tests ended; a killed one takes a moment to go.
left_behind() {
    local pid mark waited
    for waited in $(seq 0 20); do
        local left=()
        while read -r pid mark; do
            [[ $mark == "$run_mark" && $pid != "$$" && $pid != "$BASHPID" ]] && left+=("$pid")
        done < <(marked_processes)
        ((${#left[@]})) || return 0
        ((waited < 20)) && sleep 0.5
    done
    echo "run-tests: these processes outlived the tests that started them:" >&2
    ps -o pid=,ppid=,user=,args= -p "$(IFS=,; echo "${left[*]}")" >&2 || true
    kill -KILL "${left[@]}" 2>/dev/null || true
    return 1
}

docs=$(mktemp -d)
run_mark=$(mktemp "$marks/corvana-test-run-XXXXXX")
exec {held}<"$run_mark"
flock -n "$held"
cleanup() {
    rm -rf "$docs"
    rm -f "$run_mark"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

sweep_gone_runs
status=0
# The lock stays with this script: a test's process that outlives it must not keep the run alive.
(cd "$build" && env QT_QPA_PLATFORM=offscreen CORVANA_DOCUMENTS="$docs" "$mark_name=$run_mark" \
    ctest --output-on-failure -j "$jobs" "$@" {held}<&-) || status=$?
left_behind || status=1
exit $status
