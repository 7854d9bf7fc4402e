#!/bin/sh
# Builds the storage benchmark in release mode and runs it against Python's plistlib.
set -e
src=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$src/build-bench}
cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j8 --target bench_storage >/dev/null
exec "$build/bench/storage/bench_storage"
