#!/usr/bin/env bash
# What the standalone program's open editor costs: the probe program (the
# standalone with a test entry, started with --idle-cost) runs on the
# current display and JACK server with a fresh home, shows both themes,
# then measures its own CPU time over ten seconds of silence and over ten
# seconds of one held note, and its resident memory, and quits. The figures
# are printed; timing depends on the machine, so only a program that cannot
# be measured fails. It starts its own JACK server (with-jack.sh) and needs
# a display with a window manager (with-display.sh):
#   scripts/with-display.sh scripts/editor-idle-cost.sh build/yev_standalone_probe
# Without them it is skipped (exit 77), except in CI (CI=true), where that
# is a failure.
set -uo pipefail
cd "$(dirname "$0")/.."

probe="${1:-build/yev_standalone_probe}"

unset YEV_USER_DATA_DIR YEV_SHARED_DATA_DIR YEV_DOCUMENTS_DIR YEV_CACHE_DIR \
      XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME XDG_CONFIG_DIRS XDG_DATA_DIRS \
      XDG_DOCUMENTS_DIR XDG_DESKTOP_DIR XDG_DOWNLOAD_DIR XDG_MUSIC_DIR

if [ -z "${IDLE_COST_ON_JACK:-}" ]; then
    if [ -z "${DISPLAY:-}" ] || ! command -v wmctrl >/dev/null || ! command -v jackd >/dev/null; then
        if [ "${CI:-}" = "true" ]; then
            echo "idle-cost: no display with a window manager, or no jackd, in CI"
            exit 1
        fi
        echo "idle-cost: no display with a window manager or no jackd, skipped"
        exit 77
    fi

    # The display is shared with the window unit tests: hold its lock as they do.
    exec 9>"/tmp/yev-window-tests-${DISPLAY//[^0-9.]/}.lock"
    flock -w 600 9 || { echo "idle-cost: the display's window-test lock stayed taken"; exit 1; }
    exec ./scripts/with-jack.sh env IDLE_COST_ON_JACK=1 "$0" "$probe"
fi

home=$(mktemp -d)
pid=""
cleanup() {
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid"; fi
    rm -rf "$home"
}
trap cleanup EXIT

fail() { echo "idle-cost: $*"; cat "$home/probe.log" 2>/dev/null; exit 1; }

settings="$home/.config/Brenvo/YEV/YEV.settings"
mkdir -p "$(dirname "$settings")"
cat >"$settings" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="audioSetup">
    <DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName=""/>
  </VALUE>
</PROPERTIES>
XML

HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
XDG_CACHE_HOME="$home/.cache" "$probe" --idle-cost >"$home/probe.log" 2>&1 &
pid=$!

# About 35 s of script after the device starts; a loaded machine may take
# long to start.
for _ in $(seq 1 1800); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the probe did not finish"
wait "$pid"
rc=$?
pid=""
[ "$rc" -eq 0 ] || fail "the probe quit with code $rc"

figures=$(grep "^idle-cost:" "$home/probe.log")
[ "$(echo "$figures" | grep -c "of a core")" -eq 2 ] || fail "the probe printed no CPU figures"
echo "$figures" | grep -q "resident memory" || fail "the probe printed no memory figure"
echo "$figures"
