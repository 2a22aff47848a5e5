#!/usr/bin/env bash
# Installs every Debian package the project builds, tests and runs with.
# Idempotent and non-interactive: packages already present are skipped.
set -euo pipefail

packages=(
    # build, tests, benchmarks
    cmake ninja-build g++ ccache libgtest-dev libgmock-dev libbenchmark-dev pkg-config
    # instruction counts of the benchmark's counted cases (scripts/bench-count.py)
    valgrind
    # standalone audio out and MIDI in; jackd2 goes in the same call or apt drops RtAudio;
    # ALSA's own headers for its message handler and the sequencer check
    librtaudio-dev librtmidi-dev jackd2 libjack-jackd2-dev libasound2-dev
    # bitmaps, text, window
    libpng-dev zlib1g-dev libfreetype-dev fonts-liberation2
    # Liberation Sans Narrow (crowded captions): only the older fonts-liberation carries it
    fonts-liberation
    libxcb1-dev libxcb-keysyms1-dev libxcb-cursor-dev libxcb-shm0-dev
    # synthetic input for the window tests under Xvfb; xdg-open for web links
    libxcb-xtest0-dev xdg-utils
    # the desktop's file chooser portal over the session bus
    libdbus-1-dev
    # plug-in ABI declarations (VST3 travesty headers, VST 2.4 header)
    dpf-source
    # fuzzing and sanitizer runtimes
    clang libclang-rt-14-dev
    # static checks (.clang-format, .clang-tidy, scripts/tidy.sh)
    clang-format clang-tidy
    # headless screenshots
    xvfb
    # a real plug-in host for the end-to-end module test: scanners, Lua session tool, export tool
    ardour
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
# jackd2 asks about real-time priority; answer for it
echo "jackd2 jackd/tweak_rt_limits boolean false" | $SUDO debconf-set-selections
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
