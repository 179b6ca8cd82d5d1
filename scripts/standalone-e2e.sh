#!/usr/bin/env bash
# End-to-end checks of the built standalone program on JACK, each with a fresh
# home and its own private JACK server (with-jack.sh): the device setup, the
# window's place and size coming back at the next start, two instances sharing
# one settings file, and the pitch of a note played through the program.
# Expects a display with a window manager (with-display.sh); without one it is
# skipped (exit 77), except in CI (CI=true), where that is a failure.
#   standalone-e2e.sh APP PROBE CHECK
set -uo pipefail
cd "$(dirname "$0")/.."

app="$1" probe="$2" check="$3"

script_name=e2e
. scripts/lib/standalone-common.sh
require_display jackd

pids=()
home=""
cleanup() {
    for p in "${pids[@]}"; do
        kill -0 "$p" 2>/dev/null && kill -KILL "$p"
    done
    [ -n "$home" ] && rm -rf "$home"
}
trap cleanup EXIT

fail() {
    echo "e2e: $*"
    for log in "$home"/*.log; do [ -f "$log" ] && { echo "--- $log"; cat "$log"; }; done
    exit 1
}

fresh_home() {
    [ -n "$home" ] && rm -rf "$home"
    home=$(mktemp -d)
    settings="$home/.config/Brenvo/YEV/YEV.settings"
    props="$home/.config/Brenvo/YEV/Data/props.brenvo"
}

# How long a window may take to come up, in tenths of a second: two
# instances starting on a loaded machine each install their data first.
window_wait=900

# start PROGRAM LOG: starts it in the fresh home; sets pid.
start() {
    start_in_home "$home" "$home/$2" "$1"
    pids+=("$pid")
}

# geometry WINDOW: "x y width height" of the window on the screen.
geometry() {
    xwininfo -id "$1" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4}
                             /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}'
}

# close_and_wait PID WINDOW: closes the window as a user would; the program
# must quit with 0 within a bounded time. JUCE's X11 loop can leave an event
# that Xlib has already queued unhandled until the next one arrives (it
# waits on the socket): a close request that meets that case waits for the
# user's next action, so, like a user, the script clicks close again.
close_and_wait() {
    for attempt in $(seq 1 200); do
        [ $((attempt % 30)) -eq 1 ] && wmctrl -i -c "$2" 2>/dev/null
        [ "$attempt" -eq 31 ] && echo "e2e: note: program $1 needed a second close request"
        kill -0 "$1" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$1" 2>/dev/null; then
        # Where it hangs is what a developer needs to see.
        command -v gdb >/dev/null && gdb -batch -p "$1" -ex "thread apply all bt" 2>&1 | grep -E "^(Thread|#)" | head -120
        fail "program $1 did not quit after its window was closed"
    fi
    wait "$1" || fail "program $1 quit with an error"
}

# wait_for_ports PATTERN: bounded wait until a JACK port matching it exists.
wait_for_ports() {
    for _ in $(seq 1 200); do
        jack_lsp 2>/dev/null | grep -q "$1" && return 0
        sleep 0.1
    done
    return 1
}

# first_start_on_jack PROGRAM LOG WHAT: a fresh home whose settings choose
# JACK; starts the program and waits for its window and its ports. Sets pid
# and window.
first_start_on_jack() {
    fresh_home
    seed_jack_settings "$settings"
    start "$1" "$2"
    window=$(window_of "$pid" "$window_wait") || fail "$3: no window"
    wait_for_ports "^YEV:out_1" || fail "$3: no YEV ports on $JACK_DEFAULT_SERVER"
}

# The frame JUCE draws around the editor: its own title bar (26 pixels) and
# the 4-pixel border of a resizable window.
frame_width=8 frame_height=34

# window_height WIDTH: the height of a window that wide around the extended
# editor (2600 x 1928 design units; the aspect ratio rounds the height).
window_height() {
    echo $(( (($1 - frame_width) * 1928 + 1300) / 2600 + frame_height ))
}

# wait_for_geometry WINDOW "X Y WIDTH HEIGHT" [TENTHS]: bounded wait (10 s
# unless given in tenths of a second) until the window is there at that size
# (the window manager and the program settle it in several steps). Sets now
# to the last geometry seen.
wait_for_geometry() {
    for _ in $(seq 1 "${3:-100}"); do
        now=$(geometry "$1")
        [ "$now" = "$2" ] && return 0
        sleep 0.1
    done
    return 1
}

#------------------------------------------------------------------------------
round_trip() {
    first_start_on_jack "$app" first.log "round trip"
    local first=$pid
    jack_lsp -c | grep -A2 "^YEV:out_1" | grep -q "system:playback" \
        || { jack_lsp -c; fail "round trip: YEV:out_1 is not connected to system:playback"; }

    # A first start: the editor at the default scale, 0.5 (where the window
    # first shows is the smoke test's and the window tests' matter).
    local size="1308 $(window_height 1308)"
    for _ in $(seq 1 100); do
        now=$(geometry "$window")
        [ "${now#* * }" = "$size" ] && break
        sleep 0.1
    done
    [ "${now#* * }" = "$size" ] || fail "round trip: the first window is $now, not $size"

    # Move and resize as a user would: the editor fills the new width at its
    # own proportions. 666 is a width whose scale, stored as width / 2600 in
    # float precision, once came back a pixel narrower. A request that
    # reaches the window while it still settles its first size can be undone
    # by it, as a drag in that moment would: the user drags again.
    local width=666
    local placed="140 90 $width $(window_height $width)"
    for _ in $(seq 1 5); do
        wmctrl -i -r "$window" -e "0,140,90,$width,-1"
        wait_for_geometry "$window" "$placed" 20 && break
    done
    [ "$now" = "$placed" ] || fail "round trip: the window is at $now after the move, not at $placed"

    close_and_wait "$first" "$window"
    "$check" settings "$settings" audioSetup=JACK windowX=140 windowY=90 || fail "round trip: settings after the first run"
    "$check" scale "$props" $((width - frame_width)) || fail "round trip: the stored scale is not the new editor width's"

    start "$app" second.log
    local second=$pid
    window=$(window_of "$second" "$window_wait") || fail "round trip: no window on the second run"
    wait_for_ports "^YEV:" || fail "round trip: no YEV ports on the second run"
    # The window manager may show the window before the program has placed
    # it (a loaded machine): wait, bounded, for the stored place and size.
    wait_for_geometry "$window" "$placed" || fail "round trip: came back at $now, not at $placed"
    close_and_wait "$second" "$window"
    echo "e2e: JACK set-up, window place and editor size came back"
}

two_instances() {
    fresh_home
    seed_jack_settings "$settings"

    start "$app" a.log
    local a=$pid
    start "$app" b.log
    local b=$pid
    local wa wb
    wa=$(window_of "$a" "$window_wait") || fail "two instances: no first window"
    wb=$(window_of "$b" "$window_wait") || fail "two instances: no second window"
    sleep 1
    close_and_wait "$a" "$wa"
    close_and_wait "$b" "$wb"
    "$check" settings "$settings" audioSetup=JACK || fail "two instances: the settings file is not one complete set"
    echo "e2e: two instances left one complete settings file"
}

pitch() {
    first_start_on_jack "$probe" probe.log "pitch"
    local p=$pid
    # The probe waits 1.5 s after its device starts, then holds the note 4 s;
    # the recording leaves room for a late start on a loaded machine.
    jack_rec -f "$home/probe.wav" -d 9 -b 32 YEV:out_1 >"$home/rec.log" 2>&1 || fail "pitch: jack_rec failed"
    close_and_wait "$p" "$window"
    "$check" pitch "$home/probe.wav" 220 || fail "pitch: the recorded note is wrong"
}

case "${E2E_STEP:-all}" in
    all)
        # The steps run inside the display's lock.
        lock_display
        ./scripts/with-jack.sh env E2E_STEP=round_trip "$0" "$@" || exit 1
        ./scripts/with-jack.sh env E2E_STEP=two_instances "$0" "$@" || exit 1
        ./scripts/with-jack.sh env E2E_STEP=pitch "$0" "$@" || exit 1
        echo "e2e: all passed"
        ;;
    round_trip) round_trip ;;
    two_instances) two_instances ;;
    pitch) pitch ;;
esac
