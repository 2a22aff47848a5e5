#!/usr/bin/env bash
# Longer fuzz runs. Builds the libFuzzer targets with clang in build/fuzz and runs them in
# parallel for SECONDS each.
#   scripts/fuzz.sh [SECONDS [TARGET...]]     e.g. scripts/fuzz.sh 3600 CurveText RawWave
# SECONDS defaults to 600; targets are the names of fuzz/*_fuzz.cpp, all of them by default.
# New inputs collect in build/fuzz/fuzz/work/<target>; a crash is saved in
# build/fuzz/fuzz/artifacts/<target>/ and replayed with build/fuzz/fuzz/fuzz_<target> <file>.
# GW_FUZZ_BUILD names another build folder. Seeds are only read;
# `cmake --build build/fuzz --target gw_fuzz_seeds` rewrites them.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-600}"
shift || true
build="${GW_FUZZ_BUILD:-build/fuzz}"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGW_FUZZ=ON \
    -DGW_BENCHMARKS=OFF -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" -j"$(nproc)" --target gw_fuzz_targets
select=()
if [ $# -gt 0 ]; then
    pattern="^fuzz\\.($(IFS='|'; echo "$*"))\$"
    select=(-R "$pattern")
fi
GW_FUZZ_SECONDS="$seconds" ctest --test-dir "$build" -j"$(nproc)" --output-on-failure -L fuzz \
    "${select[@]}"
