#!/usr/bin/env bash
# Signature throughput over one large cached file, ours beside the command-line tools. Each round
# runs ours and the tool back to back and the best round of each counts, so that load from other
# work on the machine touches both alike. Ratios matter, not seconds.
#   bench/sig_bench.sh [SIZE_MIB=1024] [DIR=/tmp] [ROUNDS=3]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
size_mib=${1:-1024}
base=${2:-/tmp}
rounds=${3:-3}

build=$root/build/bench
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DNORV_BENCH=ON -DNORV_TESTS=OFF >/dev/null
cmake --build "$build" --target sig_bench >/dev/null
bench=$build/bench/sig_bench

work=$(mktemp -d "$base/norvale-sigbench-XXXXXX")
trap 'rm -rf "$work"' EXIT
file=$work/data
head -c "$((size_mib * 1024 * 1024))" /dev/urandom >"$file"
cat "$file" >/dev/null
cat "$file" >/dev/null
bytes=$(stat -c %s "$file")

seconds_of() { # command... : wall seconds of one run
    local t0 t1
    t0=$(date +%s%N)
    "$@" >/dev/null
    t1=$(date +%s%N)
    awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.6f", (b - a) / 1e9 }'
}
min() { awk -v x="$1" -v y="$2" 'BEGIN { print (y == "" || x < y) ? x : y }'; }
mbs() { awk -v b="$bytes" -v s="$1" 'BEGIN { printf "%.0f", b / s / 1e6 }'; }

printf '%s MiB file (page cache), best of %s rounds, %s cores, CPU: %s\n\n' "$size_mib" "$rounds" "$(nproc)" \
    "$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')"
printf '| %-10s | %10s | %-26s | %10s | %9s |\n' ours "ours MB/s" tool "tool MB/s" "ours/tool"
printf '|%s|%s|%s|%s|%s|\n' ------------ ------------ ---------------------------- ------------ -----------
row() { # our name, tool command...
    local name=$1 our="" tool="" s
    shift
    for ((i = 0; i < rounds; i++)); do
        s=$("$bench" "$file" 1 "$name" | awk '{ print $3 }')
        our=$(min "$s" "$our")
        s=$(seconds_of "$@" "$file")
        tool=$(min "$s" "$tool")
    done
    printf '| %-10s | %10s | %-26s | %10s | %9s |\n' "$name" "$(mbs "$our")" "$*" "$(mbs "$tool")" \
        "$(awk -v a="$tool" -v b="$our" 'BEGIN { printf "%.2f", a / b }')"
}
row SHA256 sha256sum
row SHA1 sha1sum
row MD5 md5sum
row SHA512 sha512sum
row BLAKE2B b2sum
row BLAKE2S openssl dgst -blake2s256
row SHA256 openssl dgst -sha256
row SHA256+CRC sha256sum
row READ cat
