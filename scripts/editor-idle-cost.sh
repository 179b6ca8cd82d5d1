#!/usr/bin/env bash
# What the standalone program's start and open editor cost: the probe
# program (the standalone with a test entry, started with --idle-cost) runs
# on the current display and JACK server with a fresh home holding the
# factory data (when the build has it), times its start to the window, shows
# both themes, then measures its own CPU time over ten seconds each of
# silence, MIDI-learn mode and one held note (CPU time and wake-ups per
# thread), and its resident memory, then ten seconds of silence again once
# the note's tail has ended, and quits. Arguments after the probe
# choose how the editor is shown while measured: --light (else the dark
# theme), --scale=0.8 (else the stored scale), --browser (open),
# --pointer-away (the pointer moved off the window). The figures
# are printed; timing depends on the machine, so only a program that cannot
# be measured fails. It starts its own JACK server (with-jack.sh) and needs
# a display with a window manager (with-display.sh):
#   scripts/with-display.sh scripts/editor-idle-cost.sh build/yev_standalone_probe [--light] [--scale=S] [--browser] [--pointer-away]
# Without them it is skipped (exit 77), except in CI (CI=true), where that
# is a failure.
set -uo pipefail
cd "$(dirname "$0")/.."

probe="${1:-build/yev_standalone_probe}"
script_name=idle-cost
. scripts/lib/standalone-common.sh

if [ -z "${IDLE_COST_ON_JACK:-}" ]; then
    require_display jackd
    lock_display
    exec ./scripts/with-jack.sh env IDLE_COST_ON_JACK=1 "$0" "$@"
fi

home=$(mktemp -d)
pid=""
cleanup() {
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid"; fi
    rm -rf "$home"
}
trap cleanup EXIT

fail() { echo "idle-cost: $*"; cat "$home/probe.log" 2>/dev/null; exit 1; }

seed_jack_settings "$home/.config/Brenvo/YEV/YEV.settings"
install_data "$home" "$(dirname "$probe")" || echo "idle-cost: measured without the factory data (none built)"
start_in_home "$home" "$home/probe.log" "$probe" --idle-cost "${@:2}"

# About 70 s of script after the device starts; a loaded machine may take
# long to start.
finish_probe 1800

figures=$(grep "^idle-cost:" "$home/probe.log")
[ "$(echo "$figures" | grep -c "of a core")" -eq 4 ] || fail "the probe printed no CPU figures"
echo "$figures" | grep -q "start: window shown" || fail "the probe printed no start figures"
echo "$figures" | grep -q "resident memory" || fail "the probe printed no memory figure"
echo "$figures"
