#!/bin/sh
# Sets up, builds and runs every test: the Release build with the integration tests and the plug-in
# validators on its bundle, then the unit, editor and update tests, the damaged-state test through
# the host and the editor views' teardown test under AddressSanitizer and
# UndefinedBehaviorSanitizer, and the thread tests (the bundle's among them) under ThreadSanitizer.
# The sanitizer builds and their tests run in a second lane beside the Release tests, the builds at
# the lowest priority: they take the cores that the tests leave idle (the real-time test plays in
# real time, windows and servers are waited for) without slowing the tests. Its output is shown
# when it ends; the command fails when any stage of either lane failed.
set -eu
# Folders named by VESK_VALIDATORS and VESK_HOSTS are taken from where the command was started.
absolute() { case "$1" in /*) printf '%s' "$1" ;; *) printf '%s/%s' "$(pwd)" "$1" ;; esac; }
if [ -n "${VESK_VALIDATORS:-}" ]; then VESK_VALIDATORS=$(absolute "$VESK_VALIDATORS"); fi
if [ -n "${VESK_HOSTS:-}" ]; then VESK_HOSTS=$(absolute "$VESK_HOSTS"); export VESK_HOSTS; fi
self=$(absolute "$0")
cd "$(dirname "$0")/.."
JOBS="${JOBS:-$(nproc)}"
export JOBS

# The Release build and the two sanitizer builds compile side by side. A compile of one of the
# framework's units takes up to about 1.5 GB, so on a machine with many cores and less memory the
# builds are held to a share of the memory available at the start (the Release build half, each
# sanitizer build a quarter): all of JOBS where memory allows, and never fewer than one.
jobs_for() {
    kb=$(awk '/^MemAvailable:/ { print $2 }' /proc/meminfo 2>/dev/null || true)
    if [ -z "$kb" ]; then
        echo "$JOBS"
        return
    fi
    n=$((kb * $1 / 100 / 1500000))
    if [ "$n" -lt 1 ]; then n=1; fi
    if [ "$n" -gt "$JOBS" ]; then n=$JOBS; fi
    echo "$n"
}
RELEASE_JOBS="${RELEASE_JOBS:-$(jobs_for 50)}"
SANITIZER_JOBS="${SANITIZER_JOBS:-$(jobs_for 25)}"
export RELEASE_JOBS SANITIZER_JOBS

# A timed stage: one of the functions below, run by this script in a shell of its own (where a
# failing command stops it, as it would not inside an if), and its wall time.
stage() {
    name=$1
    shift
    started=$(date +%s)
    if sh "$self" --stage "$@"; then
        echo "[stage] $name: $(($(date +%s) - started)) s"
    else
        echo "[stage] $name: FAILED after $(($(date +%s) - started)) s"
        return 1
    fi
}

# --- The sanitizer lane --------------------------------------------------------------------------
asan_run() {
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 "$@"
}

asan_build() {
    cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVESK_SANITIZE=ON -DVESK_BUILD_PLUGIN=ON >/dev/null
    nice -n 19 cmake --build build-asan -j "$SANITIZER_JOBS" --target vesk_unit_tests vesk_editor_tests vesk_update_tests \
        vesk_integration_tests vesk_view_teardown_tests vesk_state_fuzz_replay vesk_tuning_fuzz_replay
}

asan_tests() {
    asan_run ./build-asan/tests/vesk_unit_tests
    asan_run ./build-asan/tests/vesk_editor_tests
    asan_run ./build-asan/tests/update/vesk_update_tests
    asan_run ./build-asan/tests/vesk_integration_tests --gtest_filter='HostStateChunk.*'
    # Instances ended by the host while their editor views are open: nothing may read a freed
    # processor.
    asan_run ./build-asan/tests/vesk_view_teardown_tests
    # The kept fuzz corpora of the state reader and of the tuning readers, each input once through
    # its fuzz target (scripts/fuzz-state.sh, scripts/fuzz-tuning.sh).
    asan_run ./build-asan/tests/vesk_state_fuzz_replay tests/fuzz/state-corpus
    asan_run ./build-asan/tests/vesk_tuning_fuzz_replay tests/fuzz/tuning-corpus
}

tsan_build() {
    cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESK_TSAN=ON -DVESK_BUILD_PLUGIN=OFF >/dev/null
    # The bundle itself too, in a host of the tests' own: only its client and link come on top of
    # the shared code that the state thread tests build.
    nice -n 19 cmake --build build-tsan -j "$SANITIZER_JOBS" --target vesk_thread_tests vesk_update_tests vesk_state_thread_tests \
        OrvanVesk_VST3 vesk_bundle_thread_tests
}

tsan_tests() {
    TSAN_OPTIONS=halt_on_error=1 ./build-tsan/tests/vesk_thread_tests
    TSAN_OPTIONS=halt_on_error=1 ./build-tsan/tests/update/vesk_update_tests --gtest_filter='UpdateLocks.*'
    TSAN_OPTIONS=halt_on_error=1 ./build-tsan/tests/vesk_state_thread_tests
    TSAN_OPTIONS=halt_on_error=1 DISPLAY=:none ./build-tsan/tests/vesk_bundle_thread_tests
}

sanitizer_lane() {
    # A temporary folder of its own, apart from the same tests' files in the Release lane, and X
    # servers of its own (the tests start them when no display is set), apart from its pointer.
    TMPDIR="$(pwd)/build-asan/tmp"
    export TMPDIR
    unset DISPLAY
    mkdir -p "$TMPDIR"
    failed=0
    # The ThreadSanitizer build beside the AddressSanitizer build and tests, which run one program
    # at a time and so leave cores idle.
    tsan=""
    if [ -n "$(ls tests/thread 2>/dev/null)" ]; then
        stage "TSan build" tsan_build >build/tsan-build.log 2>&1 &
        tsan=$!
    fi
    if stage "ASan/UBSan build" asan_build; then
        stage "ASan/UBSan tests" asan_tests || failed=1
    else
        failed=1
    fi
    if [ -n "$tsan" ]; then
        tsan_status=0
        wait "$tsan" || tsan_status=$?
        cat build/tsan-build.log
        if [ "$tsan_status" = 0 ]; then
            stage "TSan tests" tsan_tests || failed=1
        else
            failed=1
        fi
    fi
    return "$failed"
}

# --- The Release lane ----------------------------------------------------------------------------
release_build() {
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build build -j "$RELEASE_JOBS" --target vesk_test_programs
}

# The programs that no test runs (benchmarks, tools), so that they keep building.
release_rest() {
    nice -n 19 cmake --build build -j "$RELEASE_JOBS"
}

release_tests() {
    (cd build && ctest --output-on-failure -j "$JOBS")
    # Cases that skipped themselves, named here so that a missing tool does not go unseen.
    grep -h '^\[  SKIPPED \] .*(' build/Testing/Temporary/LastTest.log | sort -u || true
    HOSTS="${VESK_HOSTS:-../shared/hosts}"
    if [ ! -x "$HOSTS/editorhost_test" ]; then
        echo "SDK editor host test skipped: no $HOSTS/editorhost_test (set VESK_HOSTS to its folder)"
    fi
}

# The VST3 validator's suites and pluginval at strictness 10, when the validators are there: they
# sit beside the repository (../shared/validators) unless VESK_VALIDATORS names their folder.
# With VESK_REQUIRE_VALIDATORS=1, as CI sets it, a missing validator or SDK editor host fails.
validators() {
    VALIDATORS="${VESK_VALIDATORS:-../shared/validators}"
    if [ -x "$VALIDATORS/check-bundle" ]; then
        # On an X server of their own for the whole run: with no display set, the VST3 validator
        # takes :0, which may be a server that another test program starts and stops.
        PLUGINVAL_SEEDS="${PLUGINVAL_SEEDS:-1 2 3 4 5 6 7 8}" xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
            "$VALIDATORS/check-bundle" "build/OrvanVesk_artefacts/Release/VST3/Orvan Vesk.vst3"
    elif [ "${VESK_REQUIRE_VALIDATORS:-0}" = 1 ]; then
        echo "Validators required but missing: no $VALIDATORS/check-bundle (set VESK_VALIDATORS to their folder)" >&2
        return 1
    else
        echo "Validators skipped: no $VALIDATORS/check-bundle (set VESK_VALIDATORS to their folder to run them)"
    fi
}

case "${1:-}" in
--stage) shift; "$@"; exit ;;
--sanitizer-lane) sanitizer_lane; exit ;;
esac

./scripts/setup.sh
mkdir -p build
lane_log=build/sanitizer-lane.log
lane=""
# The lane leads a process group of its own (setsid), so that a stop ends all of it.
trap 'if [ -n "$lane" ]; then kill -- "-$lane" 2>/dev/null || true; fi' EXIT
trap 'exit 130' INT TERM
setsid -w sh "$self" --sanitizer-lane >"$lane_log" 2>&1 </dev/null &
lane=$!

failed=0
stage "Release build" release_build || failed=1
if [ "$failed" = 0 ]; then
    stage "Release tests" release_tests || failed=1
    stage "validators" validators || failed=1
    stage "rest of the Release build" release_rest || failed=1
fi

echo "Waiting for the sanitizer lane ($lane_log)"
lane_status=0
wait "$lane" || lane_status=$?
lane=""
echo "---- sanitizer lane ----"
cat "$lane_log"
echo "------------------------"
if [ "$failed" != 0 ] || [ "$lane_status" != 0 ]; then
    echo "Tests failed." >&2
    exit 1
fi
echo "All tests passed."
