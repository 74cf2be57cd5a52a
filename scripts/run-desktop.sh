#!/usr/bin/env bash
# Installs what building and running the desktop program needs (scripts/packages.txt and
# scripts/packages-desktop.txt), builds norvwin (Release, into build/release) and starts it with the
# arguments given, e.g.
#   scripts/run-desktop.sh
#   scripts/run-desktop.sh -execute "Default Profile"
# CMAKE_BUILD_PARALLEL_LEVEL=N limits the build to N jobs (default: one a core).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/setup.sh" "$root/scripts/packages.txt" "$root/scripts/packages-desktop.txt"
build="$root/build/release"
# A tree configured before Qt was installed has no norvwin yet: configure again (Qt is looked for anew).
if [[ ! -f "$build/build.ninja" ]] || ! grep -q 'desktop/norvwin:' "$build/build.ninja"; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DNORV_TESTS=OFF >/dev/null
fi
cmake --build "$build" --target norvwin -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" >&2
exec "$build/desktop/norvwin" "$@"
