#!/usr/bin/env bash
# Builds and runs the chord browser benchmark under a virtual X server, then takes screenshots.
# usage: bench/browser/run.sh [build-dir] [runs]
set -euo pipefail
[ -n "${1:-}" ] && export BUILD_DIR=$1
runs=${2:-9}
build=$("$(dirname "$0")/../build-release.sh" bench_browser bench_browser_peer bench_browser_peer_synth)
export XDG_CONFIG_HOME=$(mktemp -d)
# A desktop always has a session bus (the program itself uses it); without one, every Qt
# program that touches accessibility would autolaunch a bus daemon on the measured path.
xvfb-run -a -s "-screen 0 1280x800x24" dbus-run-session -- "$build/bench/browser/bench_browser" "$runs"
