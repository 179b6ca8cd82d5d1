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

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for run in first second; do
    "$tool" resources/assets/manifest.json resources/assets/style.json "$fonts" "$work/$run" >/dev/null
done

if ! diff -r "$work/first" "$work/second" >/dev/null; then
    echo "rendered assets: two runs wrote different files" >&2
    diff -rq "$work/first" "$work/second" >&2 || true
    exit 1
fi

echo "rendered assets: two runs identical ($(find "$work/first" -type f | wc -l) files)"
