#!/usr/bin/env bash
# Configures and builds everything into build/ (RelWithDebInfo, Ninja, ccache).
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR="${YEV_BUILD_DIR:-build}"
export CCACHE_SLOPPINESS=time_macros

cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build "$BUILD_DIR" --parallel "$(nproc)"
