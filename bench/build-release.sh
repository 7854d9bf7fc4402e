#!/bin/sh
# Builds benchmark targets in a release tree of their own: bench/build-release.sh TARGET...
# Prints the build folder. BUILD_DIR chooses another folder (a tree configured before keeps its
# build type, such as scripts/build's build/release); JOBS sets the build jobs (default: every
# processor).
set -e
src=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$src/build-bench}
if [ -f "$build/CMakeCache.txt" ]; then
    cmake -S "$src" -B "$build" >/dev/null
else
    cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" -j"${JOBS:-$(nproc)}" --target "$@" >/dev/null
echo "$build"
