#!/bin/sh
# Configures and builds the Release bundle, the headless host and the tests in build/.
set -eu
cd "$(dirname "$0")/.."
./scripts/setup.sh
JOBS="${JOBS:-$(nproc)}"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$JOBS"
