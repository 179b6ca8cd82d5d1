#!/usr/bin/env bash
# Runs a command on a private Xvfb display with a small window manager, for
# tests that open windows on a machine without a screen. The display and the
# window manager end with the command; its exit code is returned.
# YEV_TEST_DISPLAY names the private display: window tests run only where it
# matches DISPLAY, so they never open windows on a developer's own screen.
set -uo pipefail

display_number=$(( 90 + RANDOM % 400 ))
while [ -e "/tmp/.X11-unix/X${display_number}" ] || [ -e "/tmp/.X${display_number}-lock" ]; do
    display_number=$(( display_number + 1 ))
done

Xvfb ":${display_number}" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!

for _ in $(seq 1 50); do
    [ -e "/tmp/.X11-unix/X${display_number}" ] && break
    sleep 0.1
done

export DISPLAY=":${display_number}"
export YEV_TEST_DISPLAY="${DISPLAY}"
openbox >/dev/null 2>&1 &
wm_pid=$!
sleep 0.5

"$@"
rc=$?

kill "$wm_pid" 2>/dev/null
kill "$xvfb_pid" 2>/dev/null
wait "$wm_pid" "$xvfb_pid" 2>/dev/null
exit $rc
