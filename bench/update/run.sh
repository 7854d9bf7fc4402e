#!/usr/bin/env bash
# Builds and runs the release-notes benchmark under a virtual X server and a session bus of its
# own: the program's start with release notes no line breaker can break up, against its start
# with ordinary notes.
# usage: bench/update/run.sh [build-dir] [runs] [program]
set -euo pipefail
[ -n "${1:-}" ] && export BUILD_DIR=$1
runs=${2:-9}
build=$("$(dirname "$0")/../build-release.sh" bench_update_notes)
xvfb-run -a -s "-screen 0 1280x800x24" dbus-run-session -- \
  "$build/bench/update/bench_update_notes" "$runs" ${3:+"$3"}
