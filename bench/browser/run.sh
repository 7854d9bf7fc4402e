#!/usr/bin/env bash
# Builds and runs the chord browser benchmarks under a virtual X server: the program's start
# against a minimal Qt program, seen from outside, then the chord-change times.
# usage: bench/browser/run.sh [build-dir] [runs]
set -euo pipefail
[ -n "${1:-}" ] && export BUILD_DIR=$1
runs=${2:-15}
build=$("$(dirname "$0")/../build-release.sh" bench_browser_start bench_browser)
export XDG_CONFIG_HOME=$(mktemp -d)
trap 'rm -rf "$XDG_CONFIG_HOME"' EXIT
# A session bus of the benchmark's own: the program claims its single-instance name there, and
# without one every Qt program that touches accessibility would autolaunch a bus daemon on the
# measured path.
xvfb-run -a -s "-screen 0 1280x800x24" dbus-run-session -- sh -c \
  '"$1/bench/browser/bench_browser_start" "$2" && "$1/bench/browser/bench_browser" 60' \
  sh "$build" "$runs"
