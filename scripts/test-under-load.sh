#!/usr/bin/env bash
# Runs the tests on a busy machine: a newcomer's machine doing other work, or a busy CI runner.
# Every test must pass so.
#
#   scripts/test-under-load.sh                 # the README's `make test`, beside one busy process per core
#   scripts/test-under-load.sh make test       # any command, run the same way (what .ci/run does)
#   scripts/test-under-load.sh -R 'LiveAnswers|ManualMark'   # the tests ctest -R picks, on two loaded cores
#
# The first two are the whole machine: the command keeps its own job count and every core, and
# one busy process runs on each core beside it for as long as it runs.
#
# -R is harder on each test: the tests it picks run on two cores (CORES, default 0,1) that two
# busy processes per core keep loaded, TEST_JOBS (default 8, what `make test` runs on a two-core
# machine) at once, in the build BUILD_DIR (default build).
set -euo pipefail
cd "$(dirname "$0")/.."

busy=()
docs=""
cleanup() {
    if ((${#busy[@]})); then
        kill "${busy[@]}" 2>/dev/null || true
        wait "${busy[@]}" 2>/dev/null || true
    fi
    [[ -z $docs ]] || rm -rf "$docs"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Starts `per` busy loops pinned to each of the given cores.
load() {
    local per=$1 core i
    shift
    for core in "$@"; do
        for ((i = 0; i < per; ++i)); do
            taskset -c "$core" bash -c 'while :; do :; done' &
            busy+=($!)
        done
    done
}

run() {
    local started=$SECONDS status=0
    "$@" || status=$?
    echo "test-under-load: $((SECONDS - started)) s, exit status $status"
    return $status
}

if [[ ${1:-} != -R ]]; then
    (($#)) || set -- make test
    mapfile -t cores < <(seq 0 $(($(nproc) - 1)))
    load 1 "${cores[@]}"
    echo "test-under-load: ${#busy[@]} busy processes, one per core, beside: $*"
    run "$@"
    exit
fi

[[ $# -eq 2 ]] || { echo "usage: $0 [command...] | -R pattern" >&2; exit 2; }
pattern=$2
build=${BUILD_DIR:-build}
jobs=${TEST_JOBS:-8}
make --no-print-directory build BUILD_DIR="$build"
docs=$(mktemp -d)
IFS=, read -ra pinned <<<"${CORES:-0,1}"
load 2 "${pinned[@]}"
echo "test-under-load: cores ${CORES:-0,1}, ${#busy[@]} busy processes beside $jobs tests at once (ctest -R '$pattern')"
cd "$build"
run env QT_QPA_PLATFORM=offscreen CORVANA_DOCUMENTS="$docs" \
    taskset -c "${CORES:-0,1}" ctest --output-on-failure -j "$jobs" -R "$pattern"
