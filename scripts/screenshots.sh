#!/usr/bin/env bash
# Renders every window and dialog of the desktop program to PNG files in DIR (offscreen, with a
# throwaway configuration), so that anyone can look at them:
#   scripts/screenshots.sh DIR [BUILD_DIR]      (BUILD_DIR defaults to build/ci)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(dirname "$here")
[[ $# -ge 1 ]] || { echo "usage: $0 DIR [BUILD_DIR]" >&2; exit 2; }
out=$1
build=${2:-$root/build/ci}
cmake --build "$build" -j3 --target norv_screenshots >/dev/null
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$out"
NORVALE_HOME=$home QT_QPA_PLATFORM=offscreen LSAN_OPTIONS=suppressions=$here/lsan.supp \
    "$build/tests/norv_screenshots" "$out"
