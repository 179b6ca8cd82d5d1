#!/usr/bin/env bash
# Runs the asset generator twice into fresh folders, checks that both runs
# wrote the same bytes, and lets the generator's own verifier re-read the
# result (frame layout, levels, continuity, noise spectra and loop points).
#
#   scripts/check-generated-assets.sh [path to yev_generate_assets]
set -euo pipefail
cd "$(dirname "$0")/.."

tool="${1:-${YEV_BUILD_DIR:-build}/yev_generate_assets}"
if [ ! -x "$tool" ]; then
    echo "generated assets: no generator at $tool (build the yev_generate_assets target first)" >&2
    exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$tool" "$work/first"
"$tool" "$work/second"

if ! diff -r "$work/first" "$work/second" >/dev/null; then
    echo "generated assets: two runs wrote different files" >&2
    diff -rq "$work/first" "$work/second" >&2 || true
    exit 1
fi

"$tool" --verify "$work/first"
echo "generated assets: two runs identical, all checks hold"
