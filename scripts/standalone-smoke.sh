#!/usr/bin/env bash
# Starts the standalone app on the current display with a fresh home and no
# sound card, checks that its window comes up at the size of the editor's
# stored scale and stays up, closes it the way a user would, and checks that
# it quits cleanly and writes its settings file. Then once more in a new home,
# at the default scale and ended by SIGTERM instead, which must quit the same
# way; then with damaged settings files, which are set aside, and a normal
# one, which is read. Expects DISPLAY and a window manager (see
# with-display.sh). Without one it is skipped (exit 77), except in CI
# (CI=true), where a missing display is a failure.
set -uo pipefail
cd "$(dirname "$0")/.."

# No JACK server of a developer's is found.
export JACK_DEFAULT_SERVER="yev-smoke-none-$$" JACK_NO_START_SERVER=1

app="${1:-build/YEV_artefacts/RelWithDebInfo/Standalone/YEV}"
check="${2:-build/yev_e2e_check}"
script_name=standalone
. scripts/lib/standalone-common.sh
require_display
lock_display

home=$(mktemp -d)
pid=""
cleanup() {
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill -9 "$pid"; fi
    rm -rf "$home"
}
trap cleanup EXIT

settings="$home/.config/Brenvo/YEV/YEV.settings"
props="$home/.config/Brenvo/YEV/Data/props.brenvo"

fail() { echo "standalone: $*"; cat "$home/app.log" 2>/dev/null; exit 1; }

start_app() {
    start_in_home "$home" "$home/app.log" "$app"
    # It must come up (a busy 2-core machine may take a while).
    window=$(window_of "$pid" 300) || { kill -0 "$pid" 2>/dev/null || fail "exited during start-up"; fail "no window appeared"; }
}

wait_for_exit() {
    wait_for_end "$pid" 200
    local rc=$?
    [ "$rc" -eq 124 ] && fail "did not quit after $1"
    pid=""
    [ "$rc" -eq 0 ] || fail "exit code $rc after $1"
}

check_settings() {
    [ -f "$settings" ] || fail "YEV.settings was not written after $1"
    for key in windowX windowY shouldMuteInput filterState; do
        grep -q "name=\"$key\"" "$settings" || fail "YEV.settings has no $key after $1"
    done
    [ -f "$props" ] || fail "the properties file was not written after $1"
}

# The frame JUCE draws around the editor: its own title bar (26 pixels) and
# the 4-pixel border of a resizable window.
frame_width=8 frame_height=34

# wait_for_size WIDTH HEIGHT: bounded wait until the window has that size (the
# window manager may show it before the program has sized it).
wait_for_size() {
    for _ in $(seq 1 100); do
        size=$(xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')
        [ "$size" = "$1 $2" ] && return 0
        sleep 0.1
    done
    fail "the window is $size, not $1 $2 (an editor of $3 in its frame)"
}

# 1. A user who made the editor smaller before: it opens at the stored scale,
#    0.4 of 2600 x 1928 (extended) = 1040 x 771, inside the window's frame.
mkdir -p "$(dirname "$props")"
"$check" store-scale "$props" 0.4 || fail "cannot store a scale"
start_app
wait_for_size $((1040 + frame_width)) $((771 + frame_height)) "1040 x 771"

sleep 3
kill -0 "$pid" 2>/dev/null || fail "died while idle"

# Close the window as a user would.
wmctrl -i -c "$window"
wait_for_exit "its window was closed"
check_settings "closing"
"$check" scale "$props" 1040 || fail "the properties file lost the scale"

# 2. A new user: the editor at the default scale, 0.5. SIGTERM is a quit
#    request: the same saving, the same clean exit.
rm -f "$settings" "$props"
start_app
wait_for_size $((1300 + frame_width)) $((964 + frame_height)) "1300 x 964"
kill -TERM "$pid"
wait_for_exit "SIGTERM"
check_settings "SIGTERM"

# 3. Damaged settings files (the cases the fuzzer found: each hung the
#    program at every start, read past a buffer or overflowed the stack, and
#    an empty and a cut file): the window comes up with default settings
#    (centred, not at the x of 40 the cut file holds), the damaged file is
#    kept whole beside the new one and the user is told once. A file the
#    program wrote is then read as before.
settings_value() { sed -n "s/.*name=\"$1\" val=\"\([^\"]*\)\".*/\1/p" "$settings"; }
written=$(mktemp)
cp "$settings" "$written"

for damaged in pi-then-text not-utf8 deep-nesting audio-setup-pi-then-text empty truncated; do
    case_file="fuzz/regressions/settings/refuse-$damaged.settings"
    rm -f "$settings".damaged*
    cp "$case_file" "$settings"
    start_app
    kill -TERM "$pid"
    wait_for_exit "SIGTERM with the damaged settings file $damaged"
    cmp -s "$case_file" "$settings.damaged" || fail "the damaged settings file $damaged was not kept whole beside the new one"
    [ "$(grep -c "is damaged" "$home/app.log")" -eq 1 ] || fail "the user was not told once about the damaged settings file $damaged"
    check_settings "starting with the damaged settings file $damaged"
    [ "$(settings_value windowX)" != 40 ] || fail "the damaged settings file $damaged was read"
done

# A damaged file that cannot be set aside, as every name the program tries
# for it (".damaged", then "-2" to "-100") is a folder already (a read-only
# folder would not stop a rename as root): the program still comes up
# without handing it to the framework's reader, which would hang on it,
# says so once, and leaves it as it was.
rm -f "$settings".damaged*
case_file=fuzz/regressions/settings/refuse-pi-then-text.settings
cp "$case_file" "$settings"
mkdir "$settings.damaged"
for n in $(seq 2 100); do mkdir "$settings.damaged-$n"; done
start_app
kill -TERM "$pid"
wait_for_exit "SIGTERM with a damaged settings file that could not be set aside"
cmp -s "$case_file" "$settings" || fail "a damaged settings file that could not be set aside was overwritten"
[ "$(grep -c "could not be renamed" "$home/app.log")" -eq 1 ] \
    || fail "the user was not told once that the damaged settings file could not be set aside"
rmdir "$settings".damaged*

sed -e 's/name="windowX" val="[^"]*"/name="windowX" val="40"/' \
    -e 's/name="windowY" val="[^"]*"/name="windowY" val="50"/' \
    -e 's/name="shouldMuteInput" val="[^"]*"/name="shouldMuteInput" val="0"/' "$written" > "$settings"
rm -f "$written"
start_app
kill -TERM "$pid"
wait_for_exit "SIGTERM with a normal settings file"
ls "$settings".damaged* >/dev/null 2>&1 && fail "a normal settings file was set aside"
grep -q "is damaged" "$home/app.log" && fail "a normal settings file was reported as damaged"
[ "$(settings_value shouldMuteInput)" = 0 ] || fail "a normal settings file was not read: shouldMuteInput is back at its default"
[ "$(settings_value windowX)" = 40 ] && [ "$(settings_value windowY)" = 50 ] \
    || fail "a normal settings file was not read: the window closed at $(settings_value windowX), $(settings_value windowY)"

echo "standalone: started at the stored and the default editor size, stayed up, quit cleanly with its settings on close and on SIGTERM, set damaged settings files aside, left one that could not be set aside alone and read a normal one"
