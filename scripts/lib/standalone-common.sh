# Shared by the scripts that run the built standalone program on a display
# (standalone-smoke.sh, standalone-e2e.sh, editor-idle-cost.sh,
# standalone-start-cost.sh). Sourced, not
# run. Each script names itself in its messages through $script_name.

# None of a developer's exported folder variables reach the program.
unset YEV_USER_DATA_DIR YEV_SHARED_DATA_DIR YEV_DOCUMENTS_DIR YEV_CACHE_DIR \
      XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME XDG_CONFIG_DIRS XDG_DATA_DIRS \
      XDG_DOCUMENTS_DIR XDG_DESKTOP_DIR XDG_DOWNLOAD_DIR XDG_MUSIC_DIR

# require_display [jackd]: a display with a window manager (and jackd when
# asked) or the script is skipped (exit 77), except in CI (CI=true), where
# that is a failure.
require_display() {
    local what="display with a window manager"
    local missing=""
    { [ -z "${DISPLAY:-}" ] || ! command -v wmctrl >/dev/null; } && missing=1
    if [ "${1:-}" = jackd ]; then
        what="$what, or no jackd"
        command -v jackd >/dev/null || missing=1
    fi
    [ -z "$missing" ] && return 0
    if [ "${CI:-}" = "true" ]; then
        echo "$script_name: no $what, in CI"
        exit 1
    fi
    echo "$script_name: no $what, skipped"
    exit 77
}

# lock_display: the display is shared with the window unit tests; hold its
# lock as they do (file descriptor 9, held until the script ends).
lock_display() {
    exec 9>"/tmp/yev-window-tests-${DISPLAY//[^0-9.]/}.lock"
    flock -w 600 9 || { echo "$script_name: the display's window-test lock stayed taken"; exit 1; }
}

# seed_jack_settings FILE: a settings file whose device setup chooses JACK's
# "system" output, as a user who picked it before.
seed_jack_settings() {
    mkdir -p "$(dirname "$1")"
    cat >"$1" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="audioSetup">
    <DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName=""/>
  </VALUE>
</PROPERTIES>
XML
}

# finish_probe TENTHS [WHAT]: waits, at most TENTHS tenths of a second, for
# the probe program started last ($pid) to end; fails through the script's
# fail function, its message led by WHAT, when it still runs or quit with an
# error.
finish_probe() {
    local lead="${2:+$2: }"
    wait_for_end "$pid" "$1"
    local rc=$?
    [ "$rc" -eq 124 ] && fail "${lead}the probe did not finish"
    pid=""
    [ "$rc" -eq 0 ] || fail "${lead}the probe quit with code $rc"
}

# install_data HOME BUILD_DIR: the generated data (image and sample
# archives, factory patches and presets) in the home's shared data folder,
# where `cmake --install` puts it for a user. Fails when the build has none.
install_data() {
    [ -f "$2/data/data.cpt5" ] || return 1
    HOME="$1" XDG_DATA_HOME="$1/.local/share" cmake --install "$2" >/dev/null
}

# start_in_home HOME LOG PROGRAM [ARGUMENTS...]: starts the program in the
# background with that home and its XDG folders, its output into LOG; sets pid.
start_in_home() {
    local home_dir="$1" log="$2"
    shift 2
    HOME="$home_dir" XDG_CONFIG_HOME="$home_dir/.config" XDG_DATA_HOME="$home_dir/.local/share" \
    XDG_CACHE_HOME="$home_dir/.cache" "$@" >"$log" 2>&1 &
    pid=$!
}

# window_of PID TENTHS: waits, at most TENTHS tenths of a second, for the
# program's window; prints its id. Fails when the program ended first or the
# time ran out.
window_of() {
    local w=""
    for _ in $(seq 1 "$2"); do
        w=$(wmctrl -lp 2>/dev/null | awk -v pid="$1" '$3 == pid {print $1; exit}')
        [ -n "$w" ] && { echo "$w"; return 0; }
        kill -0 "$1" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

# wait_for_end PID TENTHS: waits, at most TENTHS tenths of a second, for the
# program to end. Returns 124 if it still runs, else the program's exit code.
wait_for_end() {
    for _ in $(seq 1 "$2"); do
        kill -0 "$1" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$1" 2>/dev/null && return 124
    wait "$1"
}
