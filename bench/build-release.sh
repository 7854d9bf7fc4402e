#!/bin/sh
# Builds benchmark targets in a release tree of their own: bench/build-release.sh TARGET...
# Prints the build folder. BUILD_DIR chooses another folder.
set -e
src=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$src/build-bench}
cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target "$@" >/dev/null
echo "$build"
