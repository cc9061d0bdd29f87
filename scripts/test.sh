#!/bin/sh
# Sets up, builds and runs every test: the Release build with the integration tests and the plug-in
# validators on its bundle, then the unit, editor and update tests, the damaged-state test through
# the host and the editor views' teardown test under AddressSanitizer and
# UndefinedBehaviorSanitizer, and the thread tests under ThreadSanitizer.
set -eu
# Folders named by VESK_VALIDATORS and VESK_HOSTS are taken from where the command was started.
absolute() { case "$1" in /*) printf '%s' "$1" ;; *) printf '%s/%s' "$(pwd)" "$1" ;; esac; }
if [ -n "${VESK_VALIDATORS:-}" ]; then VESK_VALIDATORS=$(absolute "$VESK_VALIDATORS"); fi
if [ -n "${VESK_HOSTS:-}" ]; then VESK_HOSTS=$(absolute "$VESK_HOSTS"); export VESK_HOSTS; fi
cd "$(dirname "$0")/.."
./scripts/build.sh
JOBS="${JOBS:-$(nproc)}"

(cd build && ctest --output-on-failure -j "$JOBS")
HOSTS="${VESK_HOSTS:-../shared/hosts}"
if [ ! -x "$HOSTS/editorhost_test" ]; then
    echo "SDK editor host test skipped: no $HOSTS/editorhost_test (set VESK_HOSTS to its folder)"
fi

# The VST3 validator's suites and pluginval at strictness 10, when the validators are there: they
# sit beside the repository (../shared/validators) unless VESK_VALIDATORS names their folder.
# With VESK_REQUIRE_VALIDATORS=1, as CI sets it, a missing validator or SDK editor host fails.
VALIDATORS="${VESK_VALIDATORS:-../shared/validators}"
if [ -x "$VALIDATORS/check-bundle" ]; then
    PLUGINVAL_SEEDS="${PLUGINVAL_SEEDS:-1 2 3 4 5 6 7 8}" \
        "$VALIDATORS/check-bundle" "build/OrvanVesk_artefacts/Release/VST3/Orvan Vesk.vst3"
elif [ "${VESK_REQUIRE_VALIDATORS:-0}" = 1 ]; then
    echo "Validators required but missing: no $VALIDATORS/check-bundle (set VESK_VALIDATORS to their folder)" >&2
    exit 1
else
    echo "Validators skipped: no $VALIDATORS/check-bundle (set VESK_VALIDATORS to their folder to run them)"
fi

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVESK_SANITIZE=ON -DVESK_BUILD_PLUGIN=ON >/dev/null
cmake --build build-asan -j "$JOBS" --target vesk_unit_tests vesk_editor_tests vesk_update_tests vesk_integration_tests \
    vesk_view_teardown_tests
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ./build-asan/tests/vesk_unit_tests
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ./build-asan/tests/vesk_editor_tests
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ./build-asan/tests/update/vesk_update_tests
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ./build-asan/tests/vesk_integration_tests --gtest_filter='HostStateChunk.*'
# Instances ended by the host while their editor views are open: nothing may read a freed processor.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ./build-asan/tests/vesk_view_teardown_tests
# The kept fuzz corpora of the state reader and of the tuning readers, each input once through its
# fuzz target (scripts/fuzz-state.sh, scripts/fuzz-tuning.sh).
cmake --build build-asan -j "$JOBS" --target vesk_state_fuzz_replay vesk_tuning_fuzz_replay
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ./build-asan/tests/vesk_state_fuzz_replay tests/fuzz/state-corpus
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ./build-asan/tests/vesk_tuning_fuzz_replay tests/fuzz/tuning-corpus

if [ -n "$(ls tests/thread 2>/dev/null)" ]; then
    cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESK_TSAN=ON -DVESK_BUILD_PLUGIN=OFF >/dev/null
    # The bundle itself too, in a host of the tests' own: only its client and link come on top of
    # the shared code that the state thread tests build.
    cmake --build build-tsan -j "$JOBS" --target vesk_thread_tests vesk_update_tests vesk_state_thread_tests \
        OrvanVesk_VST3 vesk_bundle_thread_tests
    TSAN_OPTIONS=halt_on_error=1 ./build-tsan/tests/vesk_thread_tests
    TSAN_OPTIONS=halt_on_error=1 ./build-tsan/tests/update/vesk_update_tests --gtest_filter='UpdateLocks.*'
    TSAN_OPTIONS=halt_on_error=1 ./build-tsan/tests/vesk_state_thread_tests
    TSAN_OPTIONS=halt_on_error=1 DISPLAY=:none ./build-tsan/tests/vesk_bundle_thread_tests
fi
echo "All tests passed."
