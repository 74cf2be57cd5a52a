#!/usr/bin/env bash
# A search of a share reached without a mount, against a private smbd on loopback
# (scripts/smbd.sh), beside the same search of a local copy and beside smbclient fetching every
# byte the search must read. Each round runs every row once, in the same order; the best round of
# each row counts.
#   bench/share_bench.sh [NORVALE=build/release/console/norvale] [ROUNDS=3]
# The tree: 100 folders of 20 files, 500 contents of 8 to 40 KiB four times each, so that every
# file shares its size with others and is read whole.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
norvale=${1:-$root/build/release/console/norvale}
rounds=${2:-3}
[[ -x $norvale ]] || { echo "no norvale at $norvale" >&2; exit 1; }
command -v smbclient >/dev/null || { echo "smbclient is not installed" >&2; exit 1; }

lines=$(bash "$root/scripts/smbd.sh" start)
eval "$lines"
work=$(mktemp -d /tmp/norv-sharebench.XXXXXX)
cleanup() {
    bash "$root/scripts/smbd.sh" stop "$NORVALE_TEST_SMB_DIR" || true
    rm -rf "$work"
}
trap cleanup EXIT

python3 - "$NORVALE_TEST_SMB_DIR/A" <<'PY'
import os, random, sys
top = sys.argv[1]
rng = random.Random(1)
contents = [rng.randbytes(8192 + g * 64) for g in range(500)]
for i in range(2000):
    d = os.path.join(top, "d%03d" % (i // 20))
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, "f%04d" % i), "wb") as f:
        f.write(contents[i % 500])
PY
chmod -R a+rX "$NORVALE_TEST_SMB_DIR/A"
cp -r "$NORVALE_TEST_SMB_DIR/A" "$work/local"
bytes=$(du -sb --apparent-size "$work/local" | cut -f1)
export NORVALE_HOME=$work/home
mkdir -p "$NORVALE_HOME"
share="smb://127.0.0.1:$NORVALE_TEST_SMB_PORT/A"

names=("local, 8 streams" "share, 1 stream" "share, 8 streams" "smbclient, every byte")
commands=(
    "$norvale -search -dir $work/local -streams 8 -no_results"
    "$norvale -search -dir $share -streams 1 -no_results"
    "$norvale -search -dir $share -streams 8 -no_results"
    "smbclient //127.0.0.1/A -p $NORVALE_TEST_SMB_PORT -N -c 'prompt off; recurse on; lcd $work/fetch; mget *'"
)
declare -a best
for ((r = 0; r < rounds; r++)); do
    for i in "${!commands[@]}"; do
        rm -rf "$work/fetch"
        mkdir -p "$work/fetch"
        start=$(date +%s.%N)
        bash -c "${commands[$i]}" >"$work/out" 2>&1 || { echo "${names[$i]} failed:" >&2; cat "$work/out" >&2; exit 1; }
        end=$(date +%s.%N)
        t=$(echo "$end - $start" | bc)
        if [[ -z ${best[$i]:-} ]] || (($(echo "$t < ${best[$i]}" | bc))); then best[$i]=$t; fi
    done
done
echo "2,000 files, $bytes bytes, every one read; best of $rounds rounds (seconds):"
for i in "${!commands[@]}"; do
    printf '| %-22s | %6.3f |\n' "${names[$i]}" "${best[$i]}"
done
