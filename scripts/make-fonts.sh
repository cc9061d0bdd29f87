#!/bin/sh
# Re-creates the embedded font files under resources/ from the pinned npm packages.
# Needs npm and Debian's python3-fonttools (the WOFF subsets are zlib-packed: the WOFF2 ones do not
# decode with Debian's fontTools); the build itself never runs this.
set -eu
cd "$(dirname "$0")/.."

BARLOW_PACKAGE="@expo-google-fonts/barlow-semi-condensed@0.4.1"
MONO_PACKAGE="@fontsource/cascadia-code@5.3.0"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

unpack() {
    mkdir -p "$work/$2"
    tarball="$(cd "$work" && npm pack --silent "$1")"
    tar -xzf "$work/$tarball" -C "$work/$2" --strip-components=1
}

unpack "$BARLOW_PACKAGE" barlow
unpack "$MONO_PACKAGE" mono

cp "$work/barlow/300Light/BarlowSemiCondensed_300Light.ttf" resources/BarlowSemiCondensed-Light.ttf
cp "$work/barlow/600SemiBold/BarlowSemiCondensed_600SemiBold.ttf" resources/BarlowSemiCondensed-SemiBold.ttf
cp "$work/barlow/LICENSE_FONT" resources/OFL-BarlowSemiCondensed.txt

/usr/bin/python3 scripts/mono_font_merge.py \
    "$work/mono/files/cascadia-code-latin-400-normal.woff" \
    "$work/mono/files/cascadia-code-latin-ext-400-normal.woff" \
    resources/CascadiaMono.ttf
cp "$work/mono/LICENSE" resources/OFL-CascadiaCode.txt

sha256sum resources/*.ttf
