#!/bin/sh
# Installs every Debian package that the build, the tests and the demo need, on a bare Debian 12
# (what debootstrap or a base image gives; no git or sudo needed: run it as root, or with sudo):
# patch applies the VST3 client patch; the validators need libasound2 and xvfb-run; the editor
# tests Xvfb, xauth and xdotool; the update tests python3 and openssl; the tuning tests
# yoshimi-data's files and locales (for localedef); clang and its runtime libraries build the state
# reader's fuzz target; clang 19's runtime holds RealtimeSanitizer for the real-time-safety test,
# and llvm-19 its symbolizer, without which the sanitizer's stack traces name no function.
# Checked by running .ci/run to the end in a fresh debootstrap chroot of Debian 12.
# Idempotent: returns at once when everything is present.
set -eu

PACKAGES="build-essential cmake ninja-build pkg-config git
juce-modules-source
libfreetype-dev libfontconfig1-dev libx11-dev libxext-dev libxrandr-dev
libxinerama-dev libxcursor-dev libxcomposite-dev libxrender-dev libxtst-dev
libpng-dev libjpeg-dev zlib1g-dev libcurl4-openssl-dev libssl-dev openssl libexpat1-dev
libgtest-dev libgmock-dev
python3 yoshimi-data locales
xvfb xauth xdotool imagemagick x11-utils
patch libasound2
clang libclang-rt-14-dev
clang-19 libclang-rt-19-dev llvm-19"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

if [ -z "$missing" ]; then
    exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
        echo "Missing packages:$missing; run this script as root (there is no sudo here)" >&2
        exit 1
    fi
    SUDO="sudo"
fi

echo "Installing:$missing"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
# shellcheck disable=SC2086
$SUDO apt-get install -y -qq --no-install-recommends $missing
