#!/usr/bin/env bash
# Builds the plug-in and the real-host test with the thread sanitizer into
# build-tsan/ and runs the real-host test there, in a fresh home.
#   scripts/run-tsan-host-tests.sh [gtest options...]
# e.g. --gtest_filter=HostChurn.* with YEV_HOST_CHURN_LIVES=500 in the
# environment. Every race report fails the run; tests/host/tsan.supp lists
# the reports that lie wholly outside our code, each with its reason.
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR="${YEV_TSAN_BUILD_DIR:-build-tsan}"
export CCACHE_SLOPPINESS=time_macros

if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
    cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DYEV_TSAN=ON -DYEV_BUILD_BENCHMARKS=OFF
fi

cmake --build "$BUILD_DIR" --parallel "${YEV_BUILD_JOBS:-$(nproc)}" --target yev_host_tests

test_home=$(mktemp -d)
trap 'rm -rf "$test_home"' EXIT
export HOME="$test_home"
unset YEV_USER_DATA_DIR YEV_SHARED_DATA_DIR YEV_DOCUMENTS_DIR YEV_CACHE_DIR \
      XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME XDG_CONFIG_DIRS XDG_DATA_DIRS

export TSAN_OPTIONS="suppressions=$PWD/tests/host/tsan.supp second_deadlock_stack=1 exitcode=66 ${TSAN_OPTIONS:-}"
"$BUILD_DIR/yev_host_tests" "$@"
