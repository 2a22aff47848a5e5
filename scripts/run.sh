#!/usr/bin/env bash
# Sets up the machine, builds the release configuration and renders the demo.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)"
mkdir -p out
"$build/tools/groxwenlo-demo" out/demo.wav
