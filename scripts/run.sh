#!/usr/bin/env bash
# Sets up the machine, builds the release configuration (both plug-in modules and the standalone
# program) and renders a short demo through the instrument: a few factory programs, each playing
# a short phrase, into out/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGW_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target groxwenlo-render GroxWenlo_vst2 GroxWenlo_vst3 \
    groxwenlo_standalone
mkdir -p out
render="$build/tools/groxwenlo-render"
"$render" --program 0 --notes 48:0:0.2,48:0.5:0.2,48:1:0.2,48:1.5:0.2 --seconds 2.5 --out out/demo-kick.wav
"$render" --program 21 --notes 48:0:0.2,48:0.5:0.2,48:1:0.2,48:1.5:0.2 --seconds 2.5 --out out/demo-hardcore-kick.wav
"$render" --program 74 --notes 36:0:0.4,36:0.5:0.4,39:1:0.4,34:1.5:0.4 --seconds 2.5 --out out/demo-bass.wav
"$render" --program 94 --notes 48:0:2,55:0:2,60:0:2,63:0:2 --seconds 4 --out out/demo-pad.wav
"$render" --program 104 --notes 60:0:0.25,63:0.25:0.25,67:0.5:0.25,70:0.75:0.5 --seconds 2.5 --out out/demo-lead.wav
echo "demo: the WAV files are in $(pwd)/out/; the plug-in modules are in $(pwd)/$build/modules/"
echo "standalone: $(pwd)/$build/bin/groxwenlo --no-window (settings in ~/.config/GroxWenlo/settings.ini)"
