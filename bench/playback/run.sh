#!/bin/sh
# Builds the playback benchmark in release mode and runs it against FluidSynth used directly.
set -e
build=$("$(dirname "$0")/../build-release.sh" bench_playback)
exec "$build/bench/playback/bench_playback"
