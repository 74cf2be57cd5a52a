#!/bin/bash
# Times two builds of the console program against each other on the same trees, the two runs of
# each round back to back, so that a change of the machine's load hits both alike:
#
#   bench/compare.sh BASE NEW [ROUNDS] [TREE...]
#
#   BASE, NEW  two norvale binaries. The program loads the engine from libnorvcore.so, found through the
#              build tree it was linked in: a copy of an older build must take its library along. Copy
#              console/norvale and libnorvcore/libnorvcore.so into one directory; a libnorvcore.so
#              beside a binary is the one it runs with (LD_LIBRARY_PATH):
#                mkdir -p /tmp/norv-base && cp build/release/console/norvale \
#                    build/release/libnorvcore/libnorvcore.so /tmp/norv-base/
#   ROUNDS     rounds per tree and stream count (default 5); the median is shown
#   TREE       trees made by gen_tree.py (default /tmp/norv-million /tmp/norv-tree /tmp/norv-big, those
#              that exist)
#
# Every run is a search alone (-search -no_results, all sets kept, no report file) with a private
# NORVALE_HOME, with 8 streams and with 1. Printed per run: wall seconds, user and system CPU seconds,
# peak RSS in KiB and the one-minute load average when it started; then the medians. The answers are
# checked against the manifest by run_bench.py (which also runs a binary with the libnorvcore.so
# beside it), not here:
#
#   bench/run_bench.py TREE --tools '' --ours 'BASE -streams 8' --ours 'NEW -streams 8'
set -u

if [ $# -lt 2 ]; then
    sed -n '2,23p' "$0" | sed 's/^# \{0,1\}//'
    exit 2
fi
BASE=$1
NEW=$2
ROUNDS=${3:-5}
shift $(($# < 3 ? $# : 3))
TREES=("$@")
if [ ${#TREES[@]} -eq 0 ]; then
    for t in /tmp/norv-million /tmp/norv-tree /tmp/norv-big; do
        [ -d "$t" ] && TREES+=("$t")
    done
fi
WORK=$(mktemp -d /tmp/norv-compare.XXXXXX)
trap 'rm -rf "$WORK"' EXIT

# The directory of the libnorvcore.so beside the binary, or nothing (the library of its build).
library_dir() {
    local dir
    dir=$(dirname "$1")
    [ -e "$dir/libnorvcore.so" ] && echo "$dir"
}

for bin in "$BASE" "$NEW"; do
    echo "$bin runs with $(LD_LIBRARY_PATH="$(library_dir "$bin")" ldd "$bin" | awk '/libnorvcore/ { print $3 }')"
done

# One run: "wall user sys maxrss load".
run_once() {
    local bin=$1 streams=$2 tree=$3
    local home
    home=$(mktemp -d "$WORK/home.XXXXXX")
    local load
    load=$(cut -d' ' -f1 /proc/loadavg)
    if ! /usr/bin/time -f "%e %U %S %M" -o "$WORK/time" env NORVALE_HOME="$home" \
        LD_LIBRARY_PATH="$(library_dir "$bin")" "$bin" -search -no_results \
        -max_set 4294967295 -streams "$streams" -dir "$tree" >"$WORK/out" 2>&1; then
        echo "run failed: $bin -streams $streams $tree" >&2
        tail -5 "$WORK/out" >&2
    fi
    echo "$(tail -1 "$WORK/time") $load"
    rm -rf "$home"
}

median() {
    sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2]; else printf "%.2f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

for tree in "${TREES[@]}"; do
    # A first look at every file, so that both builds find the tree in the page cache.
    find "$tree" -type f -exec cat {} + >/dev/null 2>&1
    for streams in 8 1; do
        : >"$WORK/base.txt"
        : >"$WORK/new.txt"
        for ((i = 1; i <= ROUNDS; ++i)); do
            # Alternate which build goes first.
            if ((i % 2)); then
                run_once "$BASE" "$streams" "$tree" >>"$WORK/base.txt"
                run_once "$NEW" "$streams" "$tree" >>"$WORK/new.txt"
            else
                run_once "$NEW" "$streams" "$tree" >>"$WORK/new.txt"
                run_once "$BASE" "$streams" "$tree" >>"$WORK/base.txt"
            fi
        done
        echo "== $tree, $streams stream(s), $ROUNDS rounds (wall user sys maxrss_KiB load)"
        for which in base new; do
            sed "s/^/  $which: /" "$WORK/$which.txt"
        done
        for which in base new; do
            f=$WORK/$which.txt
            printf '  median %-4s wall %s s  user %s s  sys %s s  peak %s KiB  load %s\n' "$which" \
                "$(cut -d' ' -f1 "$f" | median)" "$(cut -d' ' -f2 "$f" | median)" \
                "$(cut -d' ' -f3 "$f" | median)" "$(cut -d' ' -f4 "$f" | median)" "$(cut -d' ' -f5 "$f" | median)"
        done
    done
done
