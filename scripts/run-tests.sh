#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the unit
# tests, the real-host VST3 test, the standalone smoke test (on a private
# Xvfb display) and a short benchmark run.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
./scripts/build.sh

BUILD_DIR="${YEV_BUILD_DIR:-build}"

# Tests never see the real home: each run gets a fresh one, and none of a
# developer's exported folder variables can point them at real folders.
test_home=$(mktemp -d)
trap 'rm -rf "$test_home"' EXIT
export HOME="$test_home"
# Temporary files too: whatever a test leaves behind (a crashed one's folders,
# a settings file written as a process ends) goes when the run ends.
mkdir -p "$test_home/tmp"
export TMPDIR="$test_home/tmp"
unset YEV_USER_DATA_DIR YEV_SHARED_DATA_DIR YEV_DOCUMENTS_DIR YEV_CACHE_DIR \
      XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME XDG_CONFIG_DIRS XDG_DATA_DIRS \
      XDG_DOCUMENTS_DIR XDG_DESKTOP_DIR XDG_DOWNLOAD_DIR XDG_MUSIC_DIR

./scripts/with-display.sh ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(nproc)"
