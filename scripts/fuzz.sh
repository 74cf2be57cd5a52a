#!/usr/bin/env bash
# Builds the decoder fuzz targets with clang's libFuzzer (ASan + UBSan) in build/fuzz and runs each
# for a bounded time from its seed corpus (tests/data/configobj/corpus, tests/data/fuzz). Any crash, leak, sanitizer
# report or failed check stops the run with a non-zero exit and leaves the input in build/fuzz/.
#   scripts/fuzz.sh [seconds per target]     (default: NORV_FUZZ_SECONDS or 20)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
scripts/setup.sh scripts/packages.txt scripts/packages-test.txt

seconds=${1:-${NORV_FUZZ_SECONDS:-20}}
build=build/fuzz
jobs=$(nproc)
targets=(configobj_binary configobj_text xml_rules)

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DNORV_FUZZ=ON -DNORV_TESTS=ON -DNORV_SANITIZE=address,undefined >/dev/null
cmake --build "$build" -j "$jobs" --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-halt_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
for target in "${targets[@]}"; do
    case $target in
        configobj_*) seeds="$root/tests/data/configobj/corpus/${target#configobj_}" ;;
        *) seeds="$root/tests/data/fuzz/$target" ;;
    esac
    mkdir -p "$build/corpus/$target"
    log="$build/fuzz_$target.log"
    echo "fuzz: $target for ${seconds}s"
    if ! (cd "$build" && "./tests/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -max_len=16384 -dict="$root/tests/fuzz/$target.dict" -print_final_stats=1 -artifact_prefix="fuzz_$target-" \
        "corpus/$target" "$seeds") >"$log" 2>&1; then
        tail -n 80 "$log" >&2
        echo "fuzz: $target FAILED (log $log; the input is saved in $build/ as fuzz_$target-*)" >&2
        exit 1
    fi
    grep -E '^(Done|stat::number_of_executed_units|stat::new_units_added)' "$log" || true
done
