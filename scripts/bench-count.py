#!/usr/bin/env python3
"""Instructions per frame of the benchmark's counted cases (plugin/GroxWenlo_bench.cpp), by block.

    python3 scripts/bench-count.py BINARY [VOICES ...] [--blocks 512,16,32,64]
    python3 scripts/bench-count.py BINARY [VOICES ...] --rates 44100,48000,96000

Each figure is the difference of two callgrind runs of BM_InstrumentHeldNotesCountedAtRate at
48 kHz (a few blocks and four times as many), divided by the frames between them: the set-up,
the warm-up and the program's start cancel. Unlike a timed run it does not swing with what else
the machine runs, so small changes to per-block costs show. Prints each block's count and its
ratio to block 512; with --rates, each rate's count at block 512 and its ratio to 44.1 kHz. The
benchmark counts blocks 16, 32, 64 and 512 at 8 and 64 voices (16 and 512
also at 1 voice).
"""
import argparse
import os
import re
import subprocess
import tempfile
from concurrent.futures import ThreadPoolExecutor

# Blocks of each counted pair (the fewer; the other case has four times as many): 30 blocks of
# 512 frames lie between the two runs at every size.
FEW_BLOCKS = {512: 10, 16: 320, 32: 160, 64: 80}
FRAMES_BETWEEN = 30 * 512


def instructions(binary, voices, blocks, block, rate=48000):
    name = f"CountedAtRate/voices:{voices}/blocks:{blocks}/rate:{rate}/block:{block}/"
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, "callgrind.out")
        subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out, binary,
                        "--benchmark_filter=" + name], capture_output=True, check=True)
        with open(out, encoding="utf-8") as f:
            for line in f:
                m = re.match(r"(?:summary|totals): (\d+)", line)
                if m:
                    return int(m.group(1))
    raise RuntimeError("no totals from callgrind for " + name)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("binary")
    parser.add_argument("voices", nargs="*", type=int, default=[8, 64])
    parser.add_argument("--blocks", default="512,16,32,64")
    parser.add_argument("--rates", help="compare rates at block 512 instead of blocks")
    args = parser.parse_args()
    if args.rates:
        compare_rates(args)
        return
    blocks = [int(b) for b in args.blocks.split(",")]
    if 512 not in blocks:
        blocks.insert(0, 512)
    unknown = [b for b in blocks if b not in FEW_BLOCKS]
    if unknown:
        parser.error(f"no counted cases for block {unknown}; there are {sorted(FEW_BLOCKS)}")
    jobs = [(v, n, b) for v in args.voices for b in blocks  # voices, blocks counted, block size
            for n in (FEW_BLOCKS[b], 4 * FEW_BLOCKS[b])]
    with ThreadPoolExecutor(max_workers=2) as pool:  # a shared machine: two cores
        counts = dict(zip(jobs, pool.map(lambda j: instructions(args.binary, *j), jobs)))
    for v in args.voices:
        per_frame = {b: (counts[(v, 4 * FEW_BLOCKS[b], b)] - counts[(v, FEW_BLOCKS[b], b)])
                     / FRAMES_BETWEEN for b in blocks}
        for b in blocks:
            print(f"voices {v:>2} block {b:>3}: {per_frame[b]:9.0f} instructions a frame,"
                  f" {per_frame[b] / per_frame[512]:.3f} of block 512")


def compare_rates(args):
    rates = [int(r) for r in args.rates.split(",")]
    if 44100 not in rates:
        rates.insert(0, 44100)
    few = FEW_BLOCKS[512]
    jobs = [(v, n, 512, r) for v in args.voices for r in rates for n in (few, 4 * few)]
    with ThreadPoolExecutor(max_workers=2) as pool:
        counts = dict(zip(jobs, pool.map(lambda j: instructions(args.binary, *j), jobs)))
    for v in args.voices:
        per_frame = {r: (counts[(v, 4 * few, 512, r)] - counts[(v, few, 512, r)]) / FRAMES_BETWEEN
                     for r in rates}
        for r in rates:
            print(f"voices {v:>2} rate {r:>6}: {per_frame[r]:9.0f} instructions a frame,"
                  f" {per_frame[r] / per_frame[44100]:.3f} of 44.1 kHz")


if __name__ == "__main__":
    main()
