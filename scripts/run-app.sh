#!/usr/bin/env bash
# Installs what is missing, builds, installs the VST3 plug-in into ~/.vst3
# and the data into the shared data folder, then starts the standalone app.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
./scripts/build.sh YEV_Standalone YEV_VST3 yev_data

BUILD_DIR="${YEV_BUILD_DIR:-build}"
cmake --install "$BUILD_DIR"

exec "$BUILD_DIR/YEV_artefacts/RelWithDebInfo/Standalone/YEV" "$@"
