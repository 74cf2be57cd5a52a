#!/usr/bin/env bash
# The scanner over 100,000 files in 1,000 directories (page cache warm), beside find on the same
# tree in the same run. Each round runs every row once, in the same order; the best round of each
# row counts, so that load from other work on the machine touches all alike. Ratios matter, not
# seconds: "find / row" above 1 means the row is faster than `find DIR -type f | wc -l`.
#   bench/scan_bench.sh [BASE=/tmp/norvale-scanbench] [ROUNDS=5]
# The tree (BASE/data: 10 groups x 100 directories x 100 files of 0-2 KiB) is made on the first run
# and kept.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
base=${1:-/tmp/norvale-scanbench}
rounds=${2:-5}

build=$root/build/bench
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DNORV_BENCH=ON -DNORV_TESTS=OFF >/dev/null
cmake --build "$build" --target scan_bench >/dev/null
bench=$build/bench/scan_bench

tree=$base/data
if [[ ! -f $base/.complete ]]; then
    rm -rf "$base"
    python3 - "$base" <<'PY'
import os, random, sys
base = sys.argv[1]
top = os.path.join(base, "data")
rng = random.Random(1)
for g in range(10):
    for d in range(100):
        path = os.path.join(top, "g%02d" % g, "d%03d" % d)
        os.makedirs(path)
        for f in range(100):
            with open(os.path.join(path, "f%03d.dat" % f), "wb") as out:
                out.write(rng.randbytes(rng.randrange(0, 2048)))
open(os.path.join(base, ".complete"), "w").close()
PY
fi
dirs=$(find "$tree" -type d | wc -l)
files=$(find "$tree" -type f | wc -l)
find "$tree" -printf '%s\n' >/dev/null # warm the inode and dentry caches
find "$tree" -printf '%s\n' >/dev/null

seconds_of() { # command... : wall seconds of one run, output discarded
    local t0 t1
    t0=$(date +%s%N)
    "$@" >/dev/null
    t1=$(date +%s%N)
    awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.6f", (b - a) / 1e9 }'
}
find_count() { find "$tree" -type f | wc -l; }
find_stat() { find "$tree" -type f -printf '%s %T@\n' | wc -l; }
min() { awk -v x="$1" -v y="$2" 'BEGIN { print (y == "" || x < y) ? x : y }'; }

rows=("find -type f | wc -l" "find -type f -printf '%s %T@'" "scanner 1" "scanner 2" "scanner 4" "scanner 8"
    "walk 1" "walk 4" "walk 8" "scout 1")
declare -A best count
for ((r = 0; r < rounds; r++)); do
    for row in "${rows[@]}"; do
        case $row in
        find\ -type\ f\ \|*) s=$(seconds_of find_count) n=$(find_count) ;;
        find*) s=$(seconds_of find_stat) n=$(find_stat) ;;
        *)
            read -r mode threads <<<"$row"
            read -r _ _ n _ s _ < <("$bench" "$mode" "$threads" "$tree")
            ;;
        esac
        best[$row]=$(min "$s" "${best[$row]:-}")
        count[$row]=$n
    done
done

printf 'Tree: %s files in %s directories (page cache), best of %s rounds, %s cores, CPU: %s\n\n' "$files" \
    "$dirs" "$rounds" "$(nproc)" "$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')"
printf '| %-32s | %7s | %8s | %10s | %10s |\n' row files "best s" "files/s" "find / row"
printf '|%s|%s|%s|%s|%s|\n' ---------------------------------- --------- ---------- ------------ ------------
reference=${best["find -type f | wc -l"]}
for row in "${rows[@]}"; do
    s=${best[$row]}
    printf '| %-32s | %7s | %8.3f | %10.0f | %10.2f |\n' "$row" "${count[$row]}" "$s" \
        "$(awk -v n="${count[$row]}" -v s="$s" 'BEGIN { print n / s }')" \
        "$(awk -v a="$reference" -v b="$s" 'BEGIN { print a / b }')"
done
