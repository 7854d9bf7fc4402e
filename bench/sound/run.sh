#!/usr/bin/env bash
# Times the program's sound as it is heard, not the calls that make it: the real program plays
# into a null sink of a sound server of our own, the sink's monitor is recorded, and the onsets,
# dropouts and levels are found in the recording (analyze.py). Every case runs the program and a
# peer, an earlier build of it, in turn in the same run, and report.py prints them side by side
# with each case's goal. The cases:
#   metronome-BPM  the metronome at 80, 97, 120, 128 and 140 bpm (97 and 120 also beside 8 busy
#                  processes): click intervals against 60/bpm, dropouts
#   chords         16 one-beat chords at tempo 240, looped: each step against its place; beside
#                  8 busy processes it plays ten times as long (5 minutes); "stalls" holds the
#                  whole program up for 60 ms every 3 s (SIGSTOP), as a machine short of memory
#                  does: the dropouts are the stalls', and every later step still on its place
#   key            Space in the chord browser 30 times, each beside the burst of a reference
#                  client (keyref.py) with a 5 ms buffer: the time from the key to the sound
#   instrument     the metronome while the preferences' instrument popup changes every 2 s
#   stops          200 Stops at random moments of a looped progression of organ chords: the
#                  level 0.5 s after each
#   silence        the program open and silent for twice the case's time: its processor time
#                  and wake-ups, and the server's, beside a minimal Qt window; then one key
#   reconnect      the sound server killed and started again three times under the metronome:
#                  how soon the clicks return, and the program's memory
#
# usage: bench/sound/run.sh [SECONDS]  every case, SECONDS each (default 30: about 35 minutes)
#        bench/sound/run.sh check      the finders on synthetic recordings only
# DURATION=seconds per case as well; CASES and LOADS choose a subset (defaults: every case
# above, "idle busy stalls"). ORVELLA names the program (default build/release/src/app/orvella, built in
# build-bench when missing); PEER names the peer, else the program as it was at PEER_REV
# (default 45d1557) is built once into build-bench-sound/. The peer plays with
# ORVELLA_SOUND_PATH=$PEER_PATH (default scheduled). KEYS and STOPS set the counts of the key
# and stops cases (30, 200); KEEP=1 keeps the recordings and logs in the printed work folder.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
py=/usr/bin/python3
duration=${DURATION:-30}
case ${1:-} in
'' | check) ;;
*[!0-9]*) sed -n '23,32s/^# \{0,1\}//p' "$0" >&2; exit 2 ;;
*) duration=$1 ;;
esac
cases=${CASES:-metronome-80 metronome-97 metronome-120 metronome-128 metronome-140 chords key instrument stops silence reconnect}
loads=${LOADS:-idle busy stalls}
busy_count=8
key_count=${KEYS:-30}
stop_count=${STOPS:-200}
peer_path=${PEER_PATH:-scheduled}
loop_seconds=$((duration * 10)) # the chords beside the busy processes
silence_seconds=$((duration * 2))
quiet_grace=$((silence_seconds / 6)) # the silence measured once this much has passed
cycles=3 # of the sound server's end and return

have_tools() {
    local t
    for t in pulseaudio parec pactl Xvfb xdotool dbus-daemon; do
        command -v "$t" >/dev/null 2>&1 || return 1
    done
    "$py" -c 'import numpy' 2>/dev/null
}
if ! have_tools; then
    echo "bench/sound: installing what scripts/packages/bench-sound.txt lists" >&2
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    mapfile -t wanted < <(sed -e 's/#.*//' -e 's/[[:space:]]//g' -e '/^$/d' \
        "$top/scripts/packages/bench-sound.txt")
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -q >&2
    $sudo apt-get install -y -q --no-install-recommends "${wanted[@]}" >&2
fi

if [ "${1:-}" = check ]; then
    exec "$py" "$here/analyze.py" check
fi
"$py" "$here/analyze.py" check >/dev/null || {
    echo "bench/sound: the onset finder fails its self-check: $py $here/analyze.py check" >&2
    exit 1
}

program=${ORVELLA:-$top/build/release/src/app/orvella}
if [ ! -x "$program" ]; then
    echo "bench/sound: building the program" >&2
    program=$("$top/bench/build-release.sh" orvella)/src/app/orvella
fi

# The peer: the program as it was at PEER_REV, built once from the repository's own history
# (git archive, so no worktree is registered) into a folder of the bench's own, as
# scripts/build builds a release tree.
cache=$top/build-bench-sound
build_peer() {
    local rev folder
    rev=$(git -C "$top" rev-parse --short=7 "${PEER_REV:-45d1557}^{commit}")
    folder=$cache/peer-$rev
    if [ ! -x "$folder/build/src/app/orvella" ]; then
        echo "bench/sound: building the peer at $rev in $folder" >&2
        rm -rf "$folder/src"
        mkdir -p "$folder/src"
        git -C "$top" archive "$rev" | tar -x -C "$folder/src"
        if [ -z "${CMAKE_CXX_COMPILER_LAUNCHER:-}" ] && command -v ccache >/dev/null; then
            export CMAKE_CXX_COMPILER_LAUNCHER=ccache
        fi
        cmake -S "$folder/src" -B "$folder/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
        cmake --build "$folder/build" -j "${JOBS:-4}" --target orvella >/dev/null
    fi
    echo "$folder/build/src/app/orvella"
}
peer=${PEER:-$(build_peer)}
[ -x "$peer" ] || { echo "bench/sound: no peer at $peer" >&2; exit 1; }
minimal=$cache/minimal_window
if [ ! -x "$minimal" ] || [ "$here/minimal_window.cpp" -nt "$minimal" ]; then
    mkdir -p "$cache"
    # shellcheck disable=SC2046 # the flags are words
    g++ -O2 -fPIC $(pkg-config --cflags Qt6Widgets) "$here/minimal_window.cpp" -o "$minimal" \
        $(pkg-config --libs Qt6Widgets)
fi

work=$(mktemp -d /tmp/orvella-sound.XXXXXX)
started=() # every process this script started, ended on the way out
cleanup() {
    local status=$?
    trap - EXIT INT TERM
    local pid
    for pid in "${started[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${started[@]}"; do
        # Not children of this shell (dbus-daemon forks away): wait by polling.
        for _ in 1 2 3 4 5 6 7 8 9 10; do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.2
        done
        kill -KILL "$pid" 2>/dev/null || true
    done
    if [ "${KEEP:-0}" = 1 ]; then
        echo "bench/sound: recordings and logs kept in $work" >&2
    else
        rm -rf "$work"
    fi
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
forget() { # forget PID: it has ended and must not be signalled again (its number may be reused)
    local keep=() pid
    for pid in "${started[@]}"; do
        [ "$pid" = "$1" ] || keep+=("$pid")
    done
    started=("${keep[@]}")
}
end_process() { # end_process PID: a child of this shell, ended and waited for
    kill "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
    forget "$1"
}
wait_until() { # wait_until SECONDS COMMAND...: true once the command succeeds
    local deadline=$((SECONDS + $1))
    shift
    until "$@" >/dev/null 2>&1; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}
pause() { # pause SECONDS: in the background, so that a signal to this script ends it at once
    sleep "$1" &
    started+=($!)
    wait $!
    forget $!
}

# The sound server: a user daemon in folders of its own, no configuration read (-n), one null
# sink at 48 kHz in 32-bit float so the recording holds the program's samples as they are, and
# the native protocol on a socket the clients are pointed at. Root may run it; it warns. The
# reconnect case ends it and starts it again on the same socket with the same sink.
mkdir -m 700 "$work/pulse" "$work/pulse/home"
export PULSE_SERVER=unix:$work/pulse/native
server=
# The server as a desktop runs it: a sink that no playing stream uses (none, or only corked
# ones) is suspended after a few seconds, as the default configuration of every desktop's
# sound server does; what silence costs is then what the program makes it cost.
start_server() {
    HOME=$work/pulse/home XDG_RUNTIME_DIR=$work/pulse PULSE_RUNTIME_PATH=$work/pulse/run \
        PULSE_STATE_PATH=$work/pulse/state DBUS_SESSION_BUS_ADDRESS=disabled: \
        pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
        --log-target=stderr \
        -L "module-native-protocol-unix socket=$work/pulse/native auth-anonymous=1" \
        -L "module-null-sink sink_name=bench rate=48000 format=float32le channels=2" \
        -L "module-suspend-on-idle" \
        >>"$work/pulse.log" 2>&1 &
    server=$!
    started+=("$server")
    wait_until 10 pactl info || { tail "$work/pulse.log" >&2; echo "bench/sound: no sound server" >&2; exit 1; }
    pactl set-default-sink bench
}
start_server

# A virtual X server on a free display, and a session bus of our own (the program publishes
# its scripting name there; a desktop always has one).
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
started+=($!)
wait_until 10 test -s "$work/display" || { echo "bench/sound: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(head -n1 "$work/display")
dbus-daemon --session --fork --print-address=1 --print-pid=1 >"$work/bus"
started+=("$(sed -n 2p "$work/bus")")
export DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p "$work/bus")

progression() { # progression FILE TITLE: 16 one-beat major chords a fourth apart, tempo 240, looped
    {
        printf '<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0">\n<dict>\n'
        printf '<key>savedProgression</key>\n<dict>\n<key>title</key><string>%s</string>\n' "$2"
        printf '<key>tempo</key><integer>240</integer>\n<key>composer</key><string>bench</string>\n'
        printf '<key>playLooped</key><true/>\n<key>chords</key>\n<array>\n'
        for i in $(seq 0 15); do
            printf '<dict><key>type</key><string>Major</string><key>root</key><integer>%d</integer>' \
                $((i * 5 % 12 + 1))
            printf '<key>inversion</key><integer>0</integer><key>octavepos</key><integer>4</integer>'
            printf '<key>beats</key><real>1</real><key>num</key><integer>0</integer>'
            printf '<key>denom</key><integer>1</integer><key>whole</key><integer>1</integer>'
            printf '<key>lyrics</key><string></string></dict>\n'
        done
        printf '</array>\n</dict>\n<key>versionMadeFrom</key><string>1.0.0</string>\n</dict>\n</plist>\n'
    } >"$1"
}
progression "$work/steps.ovprog" Steps
progression "$work/held.ovprog" Held

# Preferences of a normal start (not the first run), the windows where the clicks below expect
# them, and the case's instrument: for the chords and the keys one with a sharp attack and a
# short ring (13 Xylophone) so that every onset stands out of the chord before; for the stops
# one that holds its notes for as long as they last (17 Drawbar Organ).
write_prefs() { # write_prefs FOLDER INSTRUMENT
    cat >"$1/org.orvella.Orvella.plist" <<PLIST
<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
	<key>firstRun</key>
	<false/>
	<key>instrument</key>
	<integer>$2</integer>
	<key>lastpref</key>
	<string>playback</string>
	<key>w-metronome-p</key>
	<string>40/500</string>
	<key>w-progressions-p</key>
	<string>400/40</string>
	<key>w-prefs-p</key>
	<string>800/300</string>
</dict>
</plist>
PLIST
}

window() { # window TITLE: the id of the program's top-level window of that title
    xdotool search --onlyvisible --name "^$1\$" | head -n1
}
window_open() {
    [ -n "$(window "$1")" ]
}
sound_connected() { # a stream of the program's (the reference's are not)
    pactl list sink-inputs | grep 'application.name = ' | grep -vq bench-reference
}
program_ended() {
    ! kill -0 "$1" 2>/dev/null
}

# Clicks at offsets inside a window: the windows lay out their controls at fixed positions.
click_at() { # click_at WINDOW X Y
    xdotool mousemove --window "$1" "$2" "$3" click 1
}

drive_metronome() { # drive_metronome BPM
    local browser metro
    browser=$(window "Chord Browser")
    xdotool windowfocus --sync "$browser"
    xdotool key --clearmodifiers ctrl+g # Tools > Metronome
    wait_until 10 window_open Metronome || return 1
    metro=$(window Metronome)
    click_at "$metro" 83 50 # the tempo field
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 20 "$1"
    sleep 0.3
    click_at "$metro" 175 49 # Play
}

drive_progression() { # the imported progression, first in the list, chosen (not yet played)
    local editor
    wait_until 10 window_open Progressions || return 1
    editor=$(window Progressions)
    click_at "$editor" 38 81
    sleep 0.5
}
play_button() { # the screen position of Play on the progressions window's toolbar
    local WINDOW X Y WIDTH HEIGHT SCREEN
    eval "$(xdotool getwindowgeometry --shell "$(window Progressions)")"
    echo "$((X + 24)) $((Y + 45))"
}

# The preferences on the Playback pane, and there the instrument popup: a click opens its list,
# a key moves the choice down or up and Return takes it (the popup itself leaves the arrow
# keys to its window).
open_preferences() {
    xdotool windowfocus --sync "$(window "Chord Browser")"
    xdotool key --clearmodifiers ctrl+comma
    wait_until 10 window_open Preferences || return 1
    sleep 0.5
}
choose_instrument() { # choose_instrument Down|Up
    local prefs
    prefs=$(window Preferences)
    xdotool windowfocus --sync "$prefs"
    click_at "$prefs" 215 117
    sleep 0.2
    xdotool key "$1"
    xdotool key Return
}

# Processor time (clock ticks of every thread, the ended ones too) and context switches of
# every thread alive, of one process; a switch is a thread that slept (voluntary) or was
# preempted (involuntary) and was woken again.
proc_sample() { # proc_sample PID: "TICKS SWITCHES"
    local ticks switches
    ticks=$(sed 's/^.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }')
    switches=$(cat /proc/"$1"/task/*/status 2>/dev/null |
        awk '/^(voluntary|nonvoluntary)_ctxt_switches:/ { n += $2 } END { print n + 0 }')
    echo "$ticks $switches"
}
rss_kib() {
    awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"
}
now() { date +%s.%N; }

record() { # record FILE: the sink's monitor into FILE; sets recorder
    parec -d bench.monitor --format=float32le --rate=48000 --channels=2 --raw \
        --latency-msec=100 >"$1" &
    recorder=$!
    started+=("$recorder")
    sleep 0.5
}

results=$work/results
: >"$results"
run=0
failed() { # failed FOLDER TEXT
    echo "bench/sound: $2 (log: $1/program.log)" >&2
    KEEP=1
}

run_case() { # run_case CASE LOAD WHICH (test, peer or minimal)
    local case=$1 load=$2 which=$3 folder prog binary busy=() pid instrument=1 args=() line=""
    local seconds=$duration
    run=$((run + 1))
    folder=$work/run$run
    mkdir -p -m 700 "$folder" "$folder/config"
    case $case in
    chords) instrument=14 args=("$work/steps.ovprog") ;;
    stops) instrument=17 args=("$work/held.ovprog") ;;
    key | silence) instrument=14 ;;
    esac
    [ "$case" = chords ] && [ "$load" = busy ] && seconds=$loop_seconds
    write_prefs "$folder/config" "$instrument"
    case $which in
    test) binary=$program ;;
    peer) binary=$peer ;;
    minimal) binary=$minimal ;;
    esac
    (
        export XDG_CONFIG_HOME=$folder/config XDG_RUNTIME_DIR=$folder QT_QPA_PLATFORM=xcb
        export QT_LOGGING_RULES="orvella.debug=true"
        if [ "$which" = peer ]; then export ORVELLA_SOUND_PATH=$peer_path; else unset ORVELLA_SOUND_PATH; fi
        exec "$binary" "${args[@]}"
    ) >"$folder/program.log" 2>&1 &
    prog=$!
    started+=("$prog")
    local title="Chord Browser"
    [ "$which" = minimal ] && title="Minimal Window"
    if ! wait_until 20 window_open "$title"; then
        failed "$folder" "$case: the program did not open its window"
        return 1
    fi
    # A program that holds no stream while silent connects at its first sound.
    [ "$which" = minimal ] || wait_until 10 sound_connected || true
    sleep 1 # the first events after the start settle
    # What else the machine runs shows in the figures; the table prints it beside them.
    local background
    background=$(cut -d' ' -f1 /proc/loadavg)
    if [ "$load" = busy ]; then
        for _ in $(seq "$busy_count"); do
            sh -c 'while :; do :; done' &
            busy+=($!)
            started+=($!)
        done
    fi
    if [ "$load" = stalls ]; then
        (while kill -STOP "$prog" 2>/dev/null; do
            sleep 0.06
            kill -CONT "$prog" 2>/dev/null || exit 0
            sleep 2.94
        done) &
        busy+=($!)
        started+=($!)
    fi
    local recorder="" sound=$folder/sound.raw
    case $case in
    metronome-* | chords | instrument)
        record "$sound"
        case $case in
        metronome-*) drive_metronome "${case#metronome-}" ;;
        instrument) drive_metronome 120 && open_preferences ;;
        chords) drive_progression && click_at "$(window Progressions)" 24 45 ;;
        esac || { failed "$folder" "$case: a window did not open"; return 1; }
        if [ "$case" = instrument ]; then
            # Down and Up in turn: the instrument changes and changes back, every 2 s.
            local deadline=$((SECONDS + seconds)) turn=0 keys=(Down Up)
            while [ "$SECONDS" -lt "$deadline" ]; do
                pause 2
                choose_instrument "${keys[turn % 2]}"
                turn=$((turn + 1))
            done
            line="changes=$turn "
        else
            pause "$seconds"
        fi
        ;;
    key)
        xdotool windowfocus --sync "$(window "Chord Browser")"
        record "$sound"
        "$py" "$here/keyref.py" keys "$folder/latencies" "$key_count" 0.8 1.2
        ;;
    stops)
        drive_progression || { failed "$folder" "$case: the progressions window did not open"; return 1; }
        record "$sound"
        # shellcheck disable=SC2046 # X and Y
        "$py" "$here/keyref.py" stops "$folder/latencies" "$stop_count" $(play_button)
        ;;
    silence)
        if [ "$which" != minimal ]; then
            xdotool windowfocus --sync "$(window "Chord Browser")"
            xdotool key space # one chord, then silence
        fi
        pause "$quiet_grace"
        local first last server_first server_last t0 t1
        first=$(proc_sample "$prog") server_first=$(proc_sample "$server") t0=$(now)
        pause $((silence_seconds - quiet_grace))
        last=$(proc_sample "$prog") server_last=$(proc_sample "$server") t1=$(now)
        line=$(awk -v a="$first" -v b="$last" -v sa="$server_first" -v sb="$server_last" \
            -v t0="$t0" -v t1="$t1" -v hz="$(getconf CLK_TCK)" 'BEGIN {
                split(a, A, " "); split(b, B, " "); split(sa, SA, " "); split(sb, SB, " ")
                t = t1 - t0
                printf "cpu_pct=%.3f wakeups=%.1f server_pct=%.3f server_wakeups=%.1f ",
                    100 * (B[1] - A[1]) / hz / t, (B[2] - A[2]) / t,
                    100 * (SB[1] - SA[1]) / hz / t, (SB[2] - SA[2]) / t }')
        if [ "$which" != minimal ]; then
            xdotool windowfocus --sync "$(window "Chord Browser")"
            record "$sound"
            "$py" "$here/keyref.py" keys "$folder/latencies" 1 0.5 0.5
        fi
        ;;
    reconnect)
        record "$folder/sound0.raw"
        drive_metronome 120 || { failed "$folder" "$case: the metronome did not open"; return 1; }
        pause 4
        end_process "$recorder"
        recorder=""
        local rss=() back started_at cycle
        rss+=("$(rss_kib "$prog")")
        for cycle in $(seq "$cycles"); do
            kill -KILL "$server"
            wait "$server" 2>/dev/null || true
            forget "$server"
            pause 1
            start_server
            back=$(now)
            started_at=$(now)
            record "$folder/sound$cycle.raw"
            pause 6
            end_process "$recorder"
            recorder=""
            rss+=("$(rss_kib "$prog")")
            # The recording starts a little after its launch, so the figure is early by that.
            local first
            first=$("$py" "$here/analyze.py" clicks "$folder/sound$cycle.raw" 120 |
                tr ' ' '\n' | sed -n 's/^first_s=//p')
            line+="back$cycle=$(awk -v f="${first:-}" -v a="$started_at" -v b="$back" \
                'BEGIN { if (f == "") print "never"; else printf "%.3f", a - b + f }') "
        done
        line+="rss_start=${rss[0]} rss_first=${rss[1]} rss_last=${rss[$cycles]} "
        ;;
    esac
    # The latency a key press meets, as the server granted it while the case played: the
    # stream's buffer and the sink's own latency; and what the program's log says it asked for.
    local granted="-" logged
    if [ "$which" != minimal ]; then
        granted=$(pactl list sink-inputs | awk '
            /^Sink Input #/ { if (own) { b += buf; s += sink } own = 1; buf = 0; sink = 0 }
            /application.name = "bench-reference"/ { own = 0 }
            /Buffer Latency:/ { buf = $3 } /Sink Latency:/ { sink = $3 }
            END { if (own) { b += buf; s += sink }
                  if (b + s > 0) printf "%.1f", (b + s) / 1000; else print "-" }')
    fi
    logged=$(grep -o 'latency [0-9.]* ms' "$folder/program.log" | tail -n1 | awk '{ print $2 }')
    [ -z "$recorder" ] || end_process "$recorder"
    for pid in "${busy[@]}"; do
        end_process "$pid"
    done
    kill -CONT "$prog" 2>/dev/null || true # a stall's stop may be the last thing it met
    kill "$prog" 2>/dev/null || true
    wait_until 10 program_ended "$prog" || kill -KILL "$prog" 2>/dev/null || true
    wait "$prog" 2>/dev/null || true
    forget "$prog"
    local step=250
    case $case in
    metronome-* | instrument)
        local bpm=120
        [ "$case" = instrument ] || bpm=${case#metronome-}
        step=$("$py" -c "print(60000 / $bpm)")
        line+=$("$py" "$here/analyze.py" clicks "$sound" "$bpm")
        ;;
    chords) line+=$("$py" "$here/analyze.py" steps "$sound" 250) ;;
    key) line+=$("$py" "$here/analyze.py" keys "$sound" "$folder/latencies") ;;
    stops) line+=$("$py" "$here/analyze.py" stops "$sound" "$folder/latencies") ;;
    silence)
        [ "$which" = minimal ] ||
            line+=$("$py" "$here/analyze.py" keys "$sound" "$folder/latencies")
        ;;
    esac
    case $case in
    metronome-* | chords | instrument)
        # The gap finder, proved on this very recording: a dropout written into it is found.
        line+=" $("$py" "$here/analyze.py" gapcheck "$sound" "$step" || true)"
        ;;
    esac
    echo "case=$case load=$load program=$which $line loadavg=$background granted_ms=$granted" \
        "logged_ms=${logged:--} seconds=$seconds" >>"$results"
    echo "bench/sound: $case, $load, $which: $line" >&2
    [ "${KEEP:-0}" = 1 ] || rm -f "$folder"/sound*.raw
}

loads_of() { # the loads a case runs under
    case $1 in
    metronome-97 | metronome-120) echo idle busy ;;
    chords) echo idle busy stalls ;;
    *) echo idle ;;
    esac
}

echo "bench/sound: $duration s a case; the program: $program; the peer: $peer" >&2
# The two take turns at going first, so that neither always meets the machine as the case
# before left it.
turn=0
for case in $cases; do
    for load in $(loads_of "$case"); do
        case " $loads " in *" $load "*) ;; *) continue ;; esac
        order="test peer"
        [ $((turn % 2)) -eq 1 ] && order="peer test"
        turn=$((turn + 1))
        [ "$case" = silence ] && order="minimal $order"
        for which in $order; do
            run_case "$case" "$load" "$which" || true
        done
    done
done
"$py" "$here/report.py" "$duration" <"$results"
