#!/usr/bin/env bash
# Copies the built plug-in modules into the user's plug-in folders: the VST3 bundle (with the
# manual in its Contents/Resources) into ~/.vst3, and the VST 2.4 module with the manual beside
# it into ~/.vst. Usage: scripts/install-plugins.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/release}"
modules="$build/modules"
if [ ! -f "$modules/GroxWenlo.so" ] || [ ! -f "$modules/GroxWenlo.vst3/Contents/x86_64-linux/GroxWenlo.so" ]; then
    echo "install-plugins: no modules in $modules; build the targets GroxWenlo_vst2 and GroxWenlo_vst3 first" >&2
    exit 1
fi
mkdir -p "$HOME/.vst3" "$HOME/.vst"
rm -rf "$HOME/.vst3/GroxWenlo.vst3"
cp -R "$modules/GroxWenlo.vst3" "$HOME/.vst3/"
cp "$modules/GroxWenlo.so" "$HOME/.vst/GroxWenlo.so"
# The editor's DOCS button opens the manual found beside the module it was loaded from.
manual=resources/manual/GroxWenlo-Manual.html
mkdir -p "$HOME/.vst3/GroxWenlo.vst3/Contents/Resources"
cp "$manual" "$HOME/.vst3/GroxWenlo.vst3/Contents/Resources/"
cp "$manual" "$HOME/.vst/"
echo "installed $HOME/.vst3/GroxWenlo.vst3 and $HOME/.vst/GroxWenlo.so (manual: $HOME/.vst/GroxWenlo-Manual.html)"
