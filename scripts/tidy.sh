#!/usr/bin/env bash
# Runs clang-tidy (checks in .clang-tidy) over every translation unit of a plain build: library
# sources, tools, plug-in entries, tests and benchmarks. Any warning fails the run.
# Usage: scripts/tidy.sh [build folder, default build/tidy] [path filter regex, default all]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/tidy}"
filter="${2:-.}"
tidy="$(command -v clang-tidy-14 || command -v clang-tidy)"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
python3 - "$build/compile_commands.json" "$filter" >"$build/tidy-files.txt" <<'PY'
import json, re, sys
import os
# Sources generated into the build folder (the editor's compiled-in art) are not linted: they
# exist only after a build, and their text is data.
build = os.path.dirname(os.path.abspath(sys.argv[1])) + os.sep
files = sorted({entry["file"] for entry in json.load(open(sys.argv[1]))})
print("\n".join(f for f in files
                if re.search(sys.argv[2], f) and not os.path.abspath(f).startswith(build)))
PY
grep -E '_test\.cpp$|_bench\.cpp$|/tests/' "$build/tidy-files.txt" >"$build/tidy-tests.txt" || true
grep -v -E '_test\.cpp$|_bench\.cpp$|/tests/' "$build/tidy-files.txt" >"$build/tidy-code.txt" || true
echo "clang-tidy: $(wc -l <"$build/tidy-code.txt") code files, $(wc -l <"$build/tidy-tests.txt") test files"
# Tests and benchmarks only: they compare doubles bit for bit on purpose (bit-exact renders and
# saved state), sweep frequencies and times with floating-point loop counters, and bind the
# benchmark loop's unused `_`.
test_checks="-bugprone-suspicious-memory-comparison,-clang-analyzer-security.FloatLoopCounter"
test_checks+=",-clang-analyzer-deadcode.DeadStores"
# One file per call so the runs spread over every core; --quiet drops the suppressed counts.
status=0
{
    xargs -a "$build/tidy-code.txt" -r -P"$(nproc)" -n1 "$tidy" -p "$build" --quiet || status=1
    xargs -a "$build/tidy-tests.txt" -r -P"$(nproc)" -n1 "$tidy" -p "$build" --quiet \
        --checks="$test_checks" || status=1
} >"$build/tidy.log" 2>&1
if [ "$status" != 0 ]; then
    grep -E 'warning:|error:' "$build/tidy.log" | sort -u
    echo "clang-tidy: warnings above (full output in $build/tidy.log)"
    exit 1
fi
echo "clang-tidy: clean"
