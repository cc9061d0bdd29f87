#!/bin/sh
# Rewrites the reference fingerprints of the benchmark cases and the factory presets
# (tests/data/fingerprints) from the Release build in build/. Only for a change that is meant to
# change the sound: otherwise the fingerprint tests hold every render to the committed ones.
# Extra arguments go to both programs, e.g. --gtest_filter='*preset_07*' to rewrite one entry.
#
# With CLASSES=1 it also sorts every case again into stable and chaotic (tests/data/fingerprints/
# *-classes.txt): it builds build-perturbed/ with VESK_PERTURBED_ROUNDING, writes each case's
# 8 s render from there, renders it again from build/ and, for a chaotic case, its shifted
# renders. This takes about six minutes with JOBS=4 (renders side by side).
set -eu
cd "$(dirname "$0")/.."
# The renders need no display; without one named, the framework would try the default one.
export DISPLAY=:none
JOBS="${JOBS:-3}"
cmake --build build -j "$JOBS" --target vesk_bench_fingerprints vesk_preset_fingerprints >/dev/null
./build/tests/vesk_bench_fingerprints --update-fingerprints "$@" | tail -n 1
./build/tests/vesk_preset_fingerprints --update-fingerprints "$@" | tail -n 1

if [ "${CLASSES:-0}" = 1 ]; then
    cmake -S . -B build-perturbed -G Ninja -DCMAKE_BUILD_TYPE=Release -DVESK_PERTURBED_ROUNDING=ON >/dev/null
    cmake --build build-perturbed -j "$JOBS" --target vesk_bench_fingerprints vesk_preset_fingerprints >/dev/null
    for program in vesk_bench_fingerprints vesk_preset_fingerprints; do
        renders="build-perturbed/renders/$program"
        rm -rf "$renders"
        mkdir -p "$renders"
        for mode in write-renders update-classes; do
            tree=build
            if [ "$mode" = write-renders ]; then tree=build-perturbed; fi
            index=0
            pids=""
            while [ "$index" -lt "$JOBS" ]; do
                GTEST_TOTAL_SHARDS="$JOBS" GTEST_SHARD_INDEX="$index" \
                    "./$tree/tests/$program" "--$mode" "$renders" >"$renders/$mode-$index.log" &
                pids="$pids $!"
                index=$((index + 1))
            done
            for pid in $pids; do wait "$pid"; done
        done
        "./build/tests/$program" --merge-classes "$renders"
    done
fi
git status --short -- tests/data/fingerprints
