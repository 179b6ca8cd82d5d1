#!/usr/bin/env bash
# Runs the asset renderer twice into fresh folders and checks that both runs
# wrote the same bytes (images, icons, logos and contact sheets).
#
#   scripts/check-rendered-assets.sh <yev_render_assets> <font folder>
set -euo pipefail
cd "$(dirname "$0")/.."

tool="${1:-${YEV_BUILD_DIR:-build}/yev_render_assets}"
fonts="${2:-${YEV_BUILD_DIR:-build}/resources/fonts}"
if [ ! -x "$tool" ]; then
    echo "rendered assets: no renderer at $tool (build the yev_render_assets target first)" >&2
    exit 1
fi

scripts/check-reproducible.sh "rendered assets" "$tool" \
    resources/assets/manifest.json resources/assets/style.json "$fonts"
