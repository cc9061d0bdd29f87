#!/bin/sh
# Prints the output hashes of the benchmark cases, of every factory preset rendered through the
# processor and of every render the integration tests make, from the Release build in build/.
# A change that must keep the sound bit for bit keeps this output: save it before, compare after:
#   ./scripts/render-hashes.sh > before.txt ... ./scripts/render-hashes.sh | diff before.txt -
set -eu
cd "$(dirname "$0")/.."
cmake --build build -j "${JOBS:-3}" --target vesk_bench vesk_render_hashes vesk_integration_tests >/dev/null

./build/bench/vesk_bench "" 1 | awk '
    /^(voice|engine)\// { printf "bench   %s  %s\n", $NF, substr ($0, 1, 36) }
    /real time   [0-9a-f]+$/ { printf "unit    %s  %s %s\n", $NF, $1, $2 }'
./build/bench/vesk_render_hashes

log="$(mktemp)"
trap 'rm -f "$log"' EXIT
VESK_RENDER_HASH_LOG="$log" ./build/tests/vesk_integration_tests >/dev/null 2>&1 || echo "integration tests failed"
awk '/^#/ { test = $2; next } { printf "%s  %s  %s\n", $3, test, $2 }' "$log"
