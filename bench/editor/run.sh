#!/bin/sh
# Builds the editor benchmark in release mode and runs both parts: the editor against bare Qt
# lists, then the playback timing over 100 chords at tempo 240 (about 25 seconds), where the
# chords enter the synthesizer (bench/sound times them in the sound itself).
set -e
build=$("$(dirname "$0")/../build-release.sh" bench_editor)
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
"$build/bench/editor/bench_editor" views
exec "$build/bench/editor/bench_editor" playback
