#!/usr/bin/env python3
"""Compares the speed of two builds of the benchmark (plugin/GroxWenlo_bench.cpp).

    python3 scripts/bench-compare.py OLD_BINARY NEW_BINARY [FILTER] [ROUNDS]

On a shared machine the time of one run swings by tens of percent with what else runs. Here
both binaries run at the same time, each pinned to a core of its own, and swap cores every
round, so that most of that swing hits both alike; the figure to read is the median of the
per-round ratios new / old. Set GW_SIMD_BASELINE=1 to compare the SSE2 paths.
"""
import json
import os
import re
import statistics
import subprocess
import sys


def run(binary, core, bench_filter):
    return subprocess.Popen(
        ["taskset", "-c", core, binary, "--benchmark_filter=" + bench_filter,
         "--benchmark_format=json", "--benchmark_min_time=0.5"],
        stdout=subprocess.PIPE, text=True)


def times(process):
    out = json.loads(process.communicate()[0])
    return {b["name"]: b["real_time"] for b in out["benchmarks"]}


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    old, new = sys.argv[1], sys.argv[2]
    bench_filter = sys.argv[3] if len(sys.argv) > 3 else "BM_InstrumentHeldNotes/voices:64/block:512$"
    rounds = int(sys.argv[4]) if len(sys.argv) > 4 else 12
    cores = sorted(os.sched_getaffinity(0))
    if len(cores) < 2:
        sys.exit("needs two cores")
    pair = [str(cores[-1]), str(cores[-2])]
    listed = subprocess.run([new, "--benchmark_filter=" + bench_filter, "--benchmark_list_tests"],
                            capture_output=True, text=True, check=True).stdout.split()
    ratios, old_times, new_times = {}, {}, {}
    for r in range(rounds):
        a, b = (pair[0], pair[1]) if r % 2 == 0 else (pair[1], pair[0])
        for name in listed:  # one case at a time, so that both run it at once
            exact = "^" + re.escape(name) + "$"
            p_old, p_new = run(old, a, exact), run(new, b, exact)
            t_old, t_new = times(p_old), times(p_new)
            if name in t_old and name in t_new:
                ratios.setdefault(name, []).append(t_new[name] / t_old[name])
                old_times.setdefault(name, []).append(t_old[name])
                new_times.setdefault(name, []).append(t_new[name])
    for name, values in sorted(ratios.items()):
        print(f"{name:55s} new/old median {statistics.median(values):.3f}"
              f"  range {min(values):.3f}-{max(values):.3f}  ({len(values)} rounds;"
              f" medians {statistics.median(old_times[name]):.1f} and"
              f" {statistics.median(new_times[name]):.1f} us a block)")


if __name__ == "__main__":
    main()
