#!/usr/bin/env bash
# Runs one fuzz target for a bounded time: first every input of its committed corpus (crash
# inputs kept there are regression seeds), then new inputs. A crash, a leak, a sanitizer report,
# an input slower than 25 s or a process above 2 GB fails the run.
#
#   run-fuzzer.sh TARGET_BINARY SEED_FOLDER WORK_FOLDER
#
# CORVANA_FUZZ_SECONDS (default 30) bounds the run. New inputs found are kept in
# WORK_FOLDER/corpus for the next run; an input that fails is written as WORK_FOLDER/crash-*
# (or leak-*, timeout-*, oom-*): copy it into the seed folder once it is mended.
set -euo pipefail
binary=$1
seeds=$2
work=$3
seconds=${CORVANA_FUZZ_SECONDS:-30}

mkdir -p "$work/corpus"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
# -close_fd_mask=1: the drivers print to stdout; libFuzzer and the sanitizers report on stderr.
exec "$binary" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=25 -close_fd_mask=1 \
  -print_final_stats=1 -artifact_prefix="$work/" "$work/corpus" "$seeds"
