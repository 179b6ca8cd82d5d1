#!/usr/bin/env bash
# Builds one libFuzzer target with clang and the address and undefined-
# behaviour sanitizers into build-fuzz/, and runs it for a number of seconds.
#   scripts/fuzz.sh TARGET SECONDS [libFuzzer options...]
# Targets: archive compressed_tree patch host_state shape section_preset
#          cc_layout collection properties settings value_text midi
# The corpus grows in build-fuzz/corpus/TARGET, seeded from the seed corpora
# (written by our own writers) and fuzz/regressions/TARGET; findings go to
# build-fuzz/findings/TARGET. Add each finding, once mended, to
# fuzz/regressions/TARGET: the test build replays that folder in CI. A
# finding that must be refused is named "refuse-...": the replay fails when
# such a case is read.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "$#" -lt 2 ]; then
    echo "usage: $0 TARGET SECONDS [libFuzzer options...]" >&2
    exit 2
fi

target="$1"
seconds="$2"
shift 2

BUILD_DIR="${YEV_FUZZ_BUILD_DIR:-build-fuzz}"
export CCACHE_SLOPPINESS=time_macros

if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
    CC=clang CXX=clang++ cmake -S . -B "$BUILD_DIR" -G Ninja \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
        -DYEV_FUZZ=ON -DYEV_BUILD_TESTS=OFF -DYEV_BUILD_BENCHMARKS=OFF
fi

cmake --build "$BUILD_DIR" --parallel "${YEV_BUILD_JOBS:-3}" --target "fuzz_$target" yev_fuzz_replay

# The seeds are written by the sanitised build of our own writers.
seeds="$BUILD_DIR/fuzz-seeds"
[ -f "$seeds/.written" ] || cmake --build "$BUILD_DIR" --target yev_fuzz_seeds

corpus="$BUILD_DIR/corpus/$target"
findings="$BUILD_DIR/findings/$target"
mkdir -p "$corpus" "$findings"

# Everything runs in a private home, never the user's folders.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work"
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_DOCUMENTS_DIR XDG_DESKTOP_DIR
unset YEV_USER_DATA_DIR YEV_SHARED_DATA_DIR YEV_DOCUMENTS_DIR YEV_CACHE_DIR

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:allocator_may_return_null=0:malloc_limit_mb=2048}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"

regressions="fuzz/regressions/$target"
inputs=("$corpus")
[ -d "$seeds/$target" ] && inputs+=("$seeds/$target")
[ -d "$regressions" ] && inputs+=("$regressions")

exec "$BUILD_DIR/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=65536 -artifact_prefix="$findings/" -print_final_stats=1 "$@" "${inputs[@]}"
