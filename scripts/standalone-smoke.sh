#!/usr/bin/env bash
# Starts the standalone app on the current display with a fresh home and no
# sound card, checks that it stays up, closes its window the way a user
# would, and checks that it quits cleanly. Expects DISPLAY and a window
# manager (see with-display.sh). Without one it is skipped (exit 77), except
# in CI (CI=true), where a missing display is a failure.
set -uo pipefail
cd "$(dirname "$0")/.."

# None of a developer's exported folder variables reach the app.
unset YEV_USER_DATA_DIR YEV_SHARED_DATA_DIR YEV_DOCUMENTS_DIR YEV_CACHE_DIR \
      XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME XDG_CONFIG_DIRS XDG_DATA_DIRS \
      XDG_DOCUMENTS_DIR XDG_DESKTOP_DIR XDG_DOWNLOAD_DIR XDG_MUSIC_DIR

app="${1:-build/YEV_artefacts/RelWithDebInfo/Standalone/YEV}"
if [ -z "${DISPLAY:-}" ] || ! command -v wmctrl >/dev/null; then
    if [ "${CI:-}" = "true" ]; then
        echo "standalone: no display with a window manager in CI"
        exit 1
    fi
    echo "standalone: no display with a window manager, skipped"
    exit 77
fi

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT

HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
XDG_CACHE_HOME="$home/.cache" "$app" >"$home/app.log" 2>&1 &
pid=$!

# It must come up (a busy 2-core machine may take a while) and stay up.
window=""
for _ in $(seq 1 300); do
    window=$(wmctrl -lp 2>/dev/null | awk -v pid="$pid" '$3 == pid {print $1; exit}')
    [ -n "$window" ] && break
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "standalone: exited during start-up"; cat "$home/app.log"; exit 1
    fi
    sleep 0.1
done

if [ -z "$window" ]; then
    echo "standalone: no window appeared"; cat "$home/app.log"; kill "$pid"; exit 1
fi

sleep 3
if ! kill -0 "$pid" 2>/dev/null; then
    echo "standalone: died while idle"; cat "$home/app.log"; exit 1
fi

# Close the window as a user would and wait for a clean exit.
wmctrl -i -c "$window"
for _ in $(seq 1 200); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done

if kill -0 "$pid" 2>/dev/null; then
    echo "standalone: did not quit after its window was closed"; kill -9 "$pid"; exit 1
fi

wait "$pid"
rc=$?
if [ "$rc" -ne 0 ]; then
    echo "standalone: exit code $rc"; cat "$home/app.log"; exit 1
fi

if [ ! -f "$home/.config/Brenvo/YEV/Data/props.brenvo" ]; then
    echo "standalone: the properties file was not written"; exit 1
fi

echo "standalone: started, stayed up and quit cleanly"
