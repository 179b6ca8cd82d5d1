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

scripts/check-reproducible.sh "generated assets" "$tool"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$tool" "$work/assets" >/dev/null
"$tool" --verify "$work/assets"
echo "generated assets: two runs identical, all checks hold"
