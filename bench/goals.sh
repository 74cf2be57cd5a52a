#!/bin/bash
# The figures of the engine's speed goals in one run, an older and a newer build side by side:
#
#   bench/goals.sh OLD_NORVALE NEW_NORVALE [RUNS]
#
# For each tree that exists (/usr, read only; /tmp/norv-million and /tmp/norv-big, made by
#   bench/gen_tree.py --seed 1 --preset million --out /tmp/norv-million
#   bench/gen_tree.py --seed 1 --preset bigfiles --out /tmp/norv-big)
# run_bench.py times both builds with 8 streams and with the default single stream, round-robin with
# jdupes (median of RUNS, default 5), checks every answer, and prints the floors (the walk and the
# reads that must be made, 1 and N streams). On the big-file tree it also times SHA-256 of those
# bytes on one core; on the million tree `find -type f` in the same run. Last, memory per file: the
# peak of a search of the million tree (default 1000 sets kept) less the idle program's peak
# (`norvale -v`), over the files. Run it on an idle machine: no builds or tests at the same time.
set -u

if [ $# -lt 2 ]; then
    sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//'
    exit 2
fi
OLD=$(realpath "$1")
NEW=$(realpath "$2")
RUNS=${3:-5}
HERE=$(cd "$(dirname "$0")" && pwd)
echo "old: $OLD"
echo "new: $NEW"
echo "load at start: $(cat /proc/loadavg)"

median() {
    sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.3f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

for tree in /usr /tmp/norv-million /tmp/norv-big; do
    [ -d "$tree" ] || { echo "== $tree: missing, left out"; continue; }
    extra=()
    [ "$tree" = /tmp/norv-big ] && extra=(--sha256)
    echo
    echo "== $tree"
    "$HERE/run_bench.py" "$tree" --runs "$RUNS" --tools jdupes "${extra[@]}" \
        --ours "$OLD -streams 8" --ours "$NEW -streams 8" --ours "$OLD" --ours "$NEW"
    if [ "$tree" = /tmp/norv-million ]; then
        times=$(for _ in $(seq "$RUNS"); do
            /usr/bin/time -f %e find "$tree" -type f 2>&1 >/dev/null | tail -1
        done | median)
        echo "find $tree -type f: $times s (median of $RUNS)"
    fi
done

if [ -d /tmp/norv-million ]; then
    echo
    echo "== memory per file (million tree, default 1000 sets kept)"
    files=$(find /tmp/norv-million -type f | wc -l)
    for bin in "$OLD" "$NEW"; do
        home=$(mktemp -d /tmp/norv-goals-home.XXXXXX)
        idle=$(NORVALE_HOME=$home /usr/bin/time -f %M "$bin" -v 2>&1 >/dev/null | tail -1)
        peak=$(NORVALE_HOME=$home /usr/bin/time -f %M "$bin" -search -no_results -streams 8 \
            -dir /tmp/norv-million 2>&1 >/dev/null | tail -1)
        rm -rf "$home"
        echo "$bin: idle $idle KiB, search $peak KiB, $(( (peak - idle) * 1024 / files )) bytes a file ($files files)"
    done
fi
echo "load at end: $(cat /proc/loadavg)"
