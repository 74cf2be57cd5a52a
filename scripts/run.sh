#!/usr/bin/env bash
# Installs what building and running the console program needs (scripts/packages.txt: no test
# tools, no Qt; the desktop program has scripts/run-desktop.sh), builds the console program norvale (Release, into build/release) and runs it with the
# arguments given, e.g.
#   scripts/run.sh -search -dir ~/Pictures -save_html_report dups.html
# CMAKE_BUILD_PARALLEL_LEVEL=N limits the build to N jobs (default: one a core).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/setup.sh" "$root/scripts/packages.txt"
build="$root/build/release"
if [[ ! -f "$build/build.ninja" ]]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DNORV_TESTS=OFF >/dev/null
fi
cmake --build "$build" --target norvale -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" >&2
exec "$build/console/norvale" "$@"
