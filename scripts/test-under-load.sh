#!/usr/bin/env bash
# Runs the tests as `make test` does, but on two cores that two busy processes per core keep
# loaded: a newcomer's machine doing other work, or a busy CI runner. Every test must pass so.
#
#   scripts/test-under-load.sh             # the whole suite
#   scripts/test-under-load.sh 'LiveAnswers|ManualMark'   # the tests ctest -R picks
#
# CORES names the two cores (default 0,1); BUILD_DIR the build (default build); TEST_JOBS the
# tests run at once (default 8, what `make test` runs on a two-core machine).
set -euo pipefail
cd "$(dirname "$0")/.."

pattern=${1:-}
cores=${CORES:-0,1}
build=${BUILD_DIR:-build}
jobs=${TEST_JOBS:-8}

make --no-print-directory build BUILD_DIR="$build"

busy=()
docs=$(mktemp -d)
cleanup() {
    if ((${#busy[@]})); then
        kill "${busy[@]}" 2>/dev/null || true
        wait "${busy[@]}" 2>/dev/null || true
    fi
    rm -rf "$docs"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

IFS=, read -ra pinned <<<"$cores"
for core in "${pinned[@]}"; do
    for _ in 1 2; do
        taskset -c "$core" bash -c 'while :; do :; done' &
        busy+=($!)
    done
done
echo "test-under-load: cores $cores, ${#busy[@]} busy processes beside $jobs tests at once" \
     "${pattern:+(ctest -R '$pattern')}"

args=(--output-on-failure -j "$jobs")
[[ -n $pattern ]] && args+=(-R "$pattern")
started=$SECONDS
status=0
(cd "$build" && QT_QPA_PLATFORM=offscreen CORVANA_DOCUMENTS=$docs taskset -c "$cores" ctest "${args[@]}") || status=$?
echo "test-under-load: $((SECONDS - started)) s, exit status $status"
exit $status
