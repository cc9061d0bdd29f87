#!/bin/sh
# Fuzzes the state reader: builds its fuzz target (tests/fuzz/StateFuzzTarget.cpp) with clang,
# libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer in build-fuzz/, and runs it from the
# kept corpus for the given number of seconds (default 600). An input that crashes, trips a
# sanitizer or a check of the target, or runs longer than 2 s stops the run and is written to
# build-fuzz/. New inputs go to build-fuzz/new-corpus.
#   scripts/fuzz-state.sh [SECONDS]
#   scripts/fuzz-state.sh --merge   folds build-fuzz/new-corpus into tests/fuzz/state-corpus,
#                                   keeping only inputs that reach code the corpus does not
# The test command replays the kept corpus through the same target (the state_fuzz_corpus test).
set -eu
cd "$(dirname "$0")/.."
./scripts/setup.sh
JOBS="${JOBS:-$(nproc)}"

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link \
    -DVESK_SANITIZE=ON -DVESK_FUZZ=ON -DVESK_BUILD_PLUGIN=OFF >/dev/null
cmake --build build-fuzz -j "$JOBS" --target vesk_state_fuzzer

FUZZER=build-fuzz/tests/vesk_state_fuzzer
CORPUS=tests/fuzz/state-corpus
mkdir -p build-fuzz/new-corpus
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export DISPLAY=:none

if [ "${1:-}" = "--merge" ]; then
    exec "$FUZZER" -set_cover_merge=1 -max_len=16384 "$CORPUS" build-fuzz/new-corpus
fi
exec "$FUZZER" -max_len=16384 -timeout=2 -rss_limit_mb=4096 -max_total_time="${1:-600}" \
    -print_final_stats=1 -artifact_prefix=build-fuzz/ build-fuzz/new-corpus "$CORPUS"
