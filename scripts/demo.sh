#!/bin/sh
# Sets up, builds the Release bundle, installs it into ~/.vst3 and renders a short demo phrase.
set -eu
cd "$(dirname "$0")/.."
./scripts/build.sh

BUNDLE="build/OrvanVesk_artefacts/Release/VST3/Orvan Vesk.vst3"
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/Orvan Vesk.vst3"
cp -R "$BUNDLE" "$HOME/.vst3/"
INSTALLED="$HOME/.vst3/Orvan Vesk.vst3"

WAV="$(pwd)/build/demo.wav"
./build/vesk-host render "$INSTALLED" --score tools/vesk-host/demo-score.json --out "$WAV" > build/demo.json

python3 - "$INSTALLED" build/demo.json <<'PY'
import json, sys
r = json.load(open(sys.argv[2]))
print("bundle: " + sys.argv[1])
print("wav:    " + r["wav"])
print("peak:   %.4f (%.1f dBFS)" % (r["peak"], r["peakDb"]))
PY
