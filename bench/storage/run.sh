#!/bin/sh
# Builds the storage benchmark in release mode and runs it against Python's plistlib.
set -e
build=$("$(dirname "$0")/../build-release.sh" bench_storage)
exec "$build/bench/storage/bench_storage"
