#!/bin/sh
# Fuzzes the tuning readers and the tuning rebuild (tests/fuzz/TuningFuzzTarget.cpp) from
# tests/fuzz/tuning-corpus; see scripts/fuzz.sh.
#   scripts/fuzz-tuning.sh [SECONDS]
#   scripts/fuzz-tuning.sh --merge
exec "$(dirname "$0")/fuzz.sh" tuning "$@"
