#!/usr/bin/env bash
# Runs a command with a private JACK server on the dummy back end (48 kHz,
# 512-sample periods, no sound card needed) under a name of its own, which
# its clients find through JACK_DEFAULT_SERVER. The server is stopped when
# the command ends (its clients should be gone by then); only its own process
# is signalled. The command's exit code is returned.
set -uo pipefail

export JACK_DEFAULT_SERVER="yev-$$-${RANDOM}"
export JACK_NO_AUDIO_RESERVATION=1 JACK_NO_START_SERVER=1

jackd -n "$JACK_DEFAULT_SERVER" --no-realtime -d dummy -r 48000 -p 512 >/dev/null 2>&1 &
jack_pid=$!

stop_server() {
    kill -TERM "$jack_pid" 2>/dev/null
    for _ in $(seq 1 50); do
        kill -0 "$jack_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$jack_pid" 2>/dev/null && kill -KILL "$jack_pid"
    wait "$jack_pid" 2>/dev/null
}

if ! jack_wait -w -t 10 -s "$JACK_DEFAULT_SERVER" >/dev/null 2>&1; then
    echo "with-jack: the JACK server $JACK_DEFAULT_SERVER did not start"
    stop_server
    exit 1
fi

"$@"
rc=$?
stop_server
exit $rc
