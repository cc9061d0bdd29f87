#!/bin/sh
# Fuzzes one reader: builds its fuzz target (tests/fuzz/StateFuzzTarget.cpp for "state",
# tests/fuzz/TuningFuzzTarget.cpp for "tuning") with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer in build-fuzz/, and runs it from its kept corpus (tests/fuzz/NAME-corpus)
# for the given number of seconds (default 600). An input that crashes, trips a sanitizer or a check
# of the target, or runs longer than 2 s stops the run and is written to build-fuzz/ (named NAME-...).
# New inputs go to build-fuzz/NAME-new-corpus.
#   scripts/fuzz.sh state|tuning [SECONDS]
#   scripts/fuzz.sh state|tuning --merge   folds build-fuzz/NAME-new-corpus into the kept corpus,
#                                          keeping only inputs that reach code the corpus does not
# The test command replays each kept corpus through the same target (the NAME_fuzz_corpus tests).
set -eu
cd "$(dirname "$0")/.."
case "${1:-}" in
    state|tuning) NAME="$1" ;;
    *) echo "usage: $0 state|tuning [SECONDS | --merge]" >&2; exit 2 ;;
esac
shift
./scripts/setup.sh
JOBS="${JOBS:-$(nproc)}"

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link \
    -DVESK_SANITIZE=ON -DVESK_FUZZ=ON -DVESK_BUILD_PLUGIN=OFF >/dev/null
cmake --build build-fuzz -j "$JOBS" --target "vesk_${NAME}_fuzzer"

FUZZER="build-fuzz/tests/vesk_${NAME}_fuzzer"
CORPUS="tests/fuzz/$NAME-corpus"
NEW="build-fuzz/$NAME-new-corpus"
mkdir -p "$NEW"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export DISPLAY=:none

if [ "${1:-}" = "--merge" ]; then
    exec "$FUZZER" -set_cover_merge=1 -max_len=16384 "$CORPUS" "$NEW"
fi
exec "$FUZZER" -max_len=16384 -timeout=2 -rss_limit_mb=4096 -max_total_time="${1:-600}" \
    -print_final_stats=1 -artifact_prefix="build-fuzz/$NAME-" "$NEW" "$CORPUS"
