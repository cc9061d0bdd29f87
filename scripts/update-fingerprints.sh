#!/bin/sh
# Rewrites the reference fingerprints of the benchmark cases and the factory presets
# (tests/data/fingerprints) from the Release build in build/. Only for a change that is meant to
# change the sound: otherwise the fingerprint tests hold every render to the committed ones.
# Extra arguments go to both programs, e.g. --gtest_filter='*preset_07*' to rewrite one entry.
set -eu
cd "$(dirname "$0")/.."
cmake --build build -j "${JOBS:-3}" --target vesk_bench_fingerprints vesk_preset_fingerprints >/dev/null
./build/tests/vesk_bench_fingerprints --update-fingerprints "$@" | tail -n 1
./build/tests/vesk_preset_fingerprints --update-fingerprints "$@" | tail -n 1
git status --short -- tests/data/fingerprints
