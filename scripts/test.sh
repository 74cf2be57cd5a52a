#!/usr/bin/env bash
# Installs what the programs and the tests need (scripts/packages.txt, scripts/packages-desktop.txt
# and scripts/packages-test.txt), builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test. Any sanitizer report fails the run.
#   NORV_SANITIZE=thread scripts/test.sh   runs the same suite under ThreadSanitizer (build/tsan).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
scripts/setup.sh scripts/packages.txt scripts/packages-desktop.txt scripts/packages-test.txt

sanitize=${NORV_SANITIZE:-address,undefined}
case "$sanitize" in
    thread) build=build/tsan ;;
    "") build=build/plain ;;
    *) build=build/ci ;;
esac
jobs=$(nproc)

scripts/check_layers.py
# The benchmark programs are built too, so that a change that breaks one shows here.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNORV_SANITIZE="$sanitize" -DNORV_BENCH=ON >/dev/null
cmake --build "$build" -j "$jobs"

export ASAN_OPTIONS=${ASAN_OPTIONS:-halt_on_error=1:abort_on_error=0:detect_leaks=1:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}
# A throwaway PostgreSQL server for the report-database tests; they skip when none starts.
if pg_env=$(scripts/pg.sh start); then
    eval "$pg_env"
    trap 'scripts/pg.sh stop "$NORVALE_PG_DIR"' EXIT
else
    echo "test: no PostgreSQL server could be started; its tests will be skipped" >&2
fi
ctest --test-dir "$build" --output-on-failure -j "$jobs"

# Bounded fuzz runs of every decoder (clang's libFuzzer; not under ThreadSanitizer).
if [[ "$sanitize" != thread && "${NORV_FUZZ_SECONDS:-20}" != 0 ]]; then
    scripts/fuzz.sh "${NORV_FUZZ_SECONDS:-20}"
fi
