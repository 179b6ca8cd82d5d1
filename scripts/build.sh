#!/usr/bin/env bash
# Configures and builds into build/ (RelWithDebInfo, Ninja, ccache).
#   scripts/build.sh                  everything
#   scripts/build.sh TARGET...        only those targets
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR="${YEV_BUILD_DIR:-build}"
# The sloppiness ccache needs for precompiled headers (as CMakeLists.txt sets).
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime

cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

if [ "$#" -gt 0 ]; then
    cmake --build "$BUILD_DIR" --parallel "${YEV_BUILD_JOBS:-$(nproc)}" --target "$@"
else
    cmake --build "$BUILD_DIR" --parallel "${YEV_BUILD_JOBS:-$(nproc)}"
fi
