#!/usr/bin/env bash
# The soak test: builds a Release configuration in build/soak and runs the whole instrument for
# an hour of audio (label `soak`).
#   scripts/soak.sh [SECONDS [SEED]]      e.g. scripts/soak.sh 600 random
# SECONDS of audio default to 3600, SEED to 1 ("random" picks one; it is printed, and
# build/soak/tests/soak/gw_soak --seed N --seconds S --trace-from STEP replays a failure).
# GW_SOAK_BUILD names another build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-3600}"
seed="${2:-1}"
build="${GW_SOAK_BUILD:-build/soak}"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGW_BENCHMARKS=OFF \
    -DGW_SOAK_SECONDS="$seconds" -DGW_SOAK_SEED="$seed" >/dev/null
cmake --build "$build" -j"$(nproc)" --target gw_soak
ctest --test-dir "$build" --output-on-failure -V -L soak
