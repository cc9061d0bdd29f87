#!/bin/sh
# Sets up, builds and runs every test: the Release build with the integration tests, then the
# unit tests under AddressSanitizer and UndefinedBehaviorSanitizer, and the thread tests under
# ThreadSanitizer.
set -eu
cd "$(dirname "$0")/.."
./scripts/build.sh
JOBS="${JOBS:-$(nproc)}"

(cd build && ctest --output-on-failure -j "$JOBS")

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVESK_SANITIZE=ON -DVESK_BUILD_PLUGIN=OFF >/dev/null
cmake --build build-asan -j "$JOBS" --target vesk_unit_tests vesk_editor_tests vesk_update_tests
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ./build-asan/tests/vesk_unit_tests
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ./build-asan/tests/vesk_editor_tests
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ./build-asan/tests/update/vesk_update_tests

if [ -n "$(ls tests/thread 2>/dev/null)" ]; then
    cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESK_TSAN=ON -DVESK_BUILD_PLUGIN=OFF >/dev/null
    cmake --build build-tsan -j "$JOBS" --target vesk_thread_tests vesk_update_tests
    TSAN_OPTIONS=halt_on_error=1 ./build-tsan/tests/vesk_thread_tests
    TSAN_OPTIONS=halt_on_error=1 ./build-tsan/tests/update/vesk_update_tests --gtest_filter='UpdateLocks.*'
fi
echo "All tests passed."
