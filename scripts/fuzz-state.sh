#!/bin/sh
# Fuzzes the state reader (tests/fuzz/StateFuzzTarget.cpp) from tests/fuzz/state-corpus; see
# scripts/fuzz.sh.
#   scripts/fuzz-state.sh [SECONDS]
#   scripts/fuzz-state.sh --merge
exec "$(dirname "$0")/fuzz.sh" state "$@"
