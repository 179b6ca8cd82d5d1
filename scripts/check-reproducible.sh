#!/usr/bin/env bash
# Runs a generator twice into fresh folders and checks that both runs wrote
# the same bytes. The generator takes its output folder as its last
# argument, after any arguments given here.
#
#   scripts/check-reproducible.sh <what it makes> <path to the generator> [arguments...]
set -euo pipefail

what="$1"
tool="$2"
shift 2

if [ ! -x "$tool" ]; then
    echo "$what: no generator at $tool (build it first)" >&2
    exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for run in first second; do
    "$tool" "$@" "$work/$run" >/dev/null
done

if ! diff -r "$work/first" "$work/second" >/dev/null; then
    echo "$what: two runs wrote different files" >&2
    diff -rq "$work/first" "$work/second" >&2 || true
    exit 1
fi

echo "$what: two runs identical ($(find "$work/first" -type f | wc -l) files)"
