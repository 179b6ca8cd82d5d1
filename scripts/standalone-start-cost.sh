#!/usr/bin/env bash
# What the standalone program's start costs: the probe program (the
# standalone with a test entry, started with --start-cost) starts RUNS times
# (default 5), each in a fresh home holding the factory data and without an
# audio device, and prints for each run the wall time from the program's
# start to its first painted window, the CPU time before it, the resident
# memory then and ten seconds later. Timing depends on the machine (run it
# pinned, e.g. under taskset, and compare runs made under the same load), so
# only a program that cannot be measured fails. It needs a display with a
# window manager (with-display.sh):
#   scripts/with-display.sh scripts/standalone-start-cost.sh build/yev_standalone_probe [RUNS]
# Without one it is skipped (exit 77), except in CI (CI=true), where that is
# a failure.
set -uo pipefail
cd "$(dirname "$0")/.."

probe="${1:-build/yev_standalone_probe}"
runs="${2:-5}"
script_name=start-cost
. scripts/lib/standalone-common.sh

require_display
lock_display

data=$(mktemp -d)
home=""
pid=""
cleanup() {
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid"; fi
    rm -rf "$data" ${home:+"$home"}
}
trap cleanup EXIT

fail() { echo "start-cost: $*"; cat "$home/probe.log" 2>/dev/null; exit 1; }

install_data "$data" "$(dirname "$probe")" || fail "the build has no factory data (build yev_data and YEV_VST3)"
echo "start-cost: load $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"

for run in $(seq 1 "$runs"); do
    [ -n "$home" ] && rm -rf "$home"
    home=$(mktemp -d)
    mkdir -p "$home/.local/share"
    cp -a "$data/.local/share/Brenvo" "$home/.local/share/"
    start_in_home "$home" "$home/probe.log" "$probe" --start-cost
    finish_probe 1200 "run $run"
    figures=$(grep "^idle-cost:" "$home/probe.log" | sed "s/^idle-cost:/start-cost: run $run:/")
    echo "$figures" | grep -q "window shown" || fail "run $run: the probe printed no start figures"
    echo "$figures"
done
