#!/usr/bin/env bash
# Sets up the machine, checks every source against clang-format, builds with AddressSanitizer and
# UndefinedBehaviorSanitizer, runs every test. Every build treats compiler warnings as errors.
# With CI=true it also runs clang-tidy over every source and test (scripts/tidy.sh, build/tidy;
# any warning fails), the `threads` tests in a ThreadSanitizer build (build/tsan), a
# short run of every fuzz target (label `fuzz`) in a clang libFuzzer build (build/fuzz), the
# `jack` test (the standalone program played through a private JACK server with the dummy
# driver) and the `slow` module tests in the sanitizer build, the `host` test (both plug-in
# modules played and exported in Ardour) with the modules of a Release build (build/release), and
# there the `bank` checks (every factory program at every rate and velocity).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# Every source and header as clang-format writes it; the first difference fails the run.
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
jobs="$(nproc)"
build=build/asan
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGW_SANITIZE=ON -DGW_WERROR=ON >/dev/null
cmake --build "$build" -j"$jobs"
ctest --test-dir "$build" -j"$jobs" --output-on-failure -LE 'soak|jack|slow|bank'

if [ "${CI:-}" = "true" ]; then
    bash scripts/tidy.sh build/tidy

    tsan=build/tsan
    cmake -S . -B "$tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGW_TSAN=ON \
        -DGW_BENCHMARKS=OFF -DGW_WERROR=ON >/dev/null
    cmake --build "$tsan" -j"$jobs" --target gw_thread_tests
    TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
        ctest --test-dir "$tsan" -j"$jobs" --output-on-failure -L threads

    fuzz=build/fuzz
    cmake -S . -B "$fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGW_FUZZ=ON \
        -DGW_BENCHMARKS=OFF -DGW_WERROR=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
    cmake --build "$fuzz" -j"$jobs" --target gw_fuzz_targets
    ctest --test-dir "$fuzz" -j"$jobs" --output-on-failure -L fuzz

    ctest --test-dir "$build" --output-on-failure -L jack
    # Module checks that take long in the sanitizer build (every factory program, say).
    ctest --test-dir "$build" -j"$jobs" --output-on-failure -L slow

    release=build/release
    cmake -S . -B "$release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGW_BENCHMARKS=OFF -DGW_WERROR=ON >/dev/null
    cmake --build "$release" -j"$jobs" --target gw_ardour_check # and the two modules
    ctest --test-dir "$release" --output-on-failure --timeout 300 -L host

    # Every factory program at every rate and velocity (label `bank`), in the Release build.
    cmake --build "$release" -j"$jobs" --target gw_render_tests
    ctest --test-dir "$release" -j"$jobs" --output-on-failure -L bank
fi
