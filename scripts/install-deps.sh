#!/usr/bin/env bash
# Installs the Debian packages YEV needs to build, run and test, only those
# that are missing. Safe to run any number of times.
set -euo pipefail

PACKAGES=(
    build-essential cmake ninja-build ccache pkg-config git
    juce-modules-source juce-tools
    libasound2-dev libjack-jackd2-dev libfreetype-dev libfontconfig1-dev
    libx11-dev libxrandr-dev libxinerama-dev libxext-dev libxcursor-dev
    libflac-dev libvorbis-dev libogg-dev libpng-dev libjpeg-dev zlib1g-dev
    libkissfft-dev libhwy-dev
    libgtest-dev libbenchmark-dev
    xvfb xauth x11-utils openbox wmctrl jackd2
    fonts-dejavu-core fonts-dejavu-extra fonts-lato
)

missing=()
for pkg in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$pkg")
    fi
done

if [ "${#missing[@]}" -eq 0 ]; then
    exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi

echo "Installing missing packages: ${missing[*]}"
$SUDO apt-get update
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
