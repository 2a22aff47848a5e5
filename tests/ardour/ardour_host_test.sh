#!/usr/bin/env bash
# End-to-end test in a real host: Ardour (Debian's ardour package, run headless) scans the VST3
# and VST 2.4 modules with its own scanners, builds a session per module with its Lua tool and
# the Dummy backend (a MIDI track into the instrument playing "Basic Sine wave"), gets a MIDI
# region with the test's notes, and renders it with its export tool; the WAV must hold every
# note, on and off the export's block boundaries, from its own sample on and at its pitch.
#
# Usage: ardour_host_test.sh <ardour_check> <GroxWenlo.so> <GroxWenlo.vst3 bundle> <work dir>
# Exit status 77 (skipped) when Ardour is not installed. The modules must be a build without
# sanitizers: an AddressSanitizer build hangs Ardour's Lua tool.
set -uo pipefail

skip() {
    echo "SKIP: $*"
    exit 77
}
fail() {
    echo "FAIL: $*"
    exit 1
}

[ $# -eq 4 ] || { echo "usage: $0 ardour_check vst2-module vst3-bundle work-dir" >&2; exit 2; }
check="$1"
vst2_module="$2"
vst3_bundle="$3"
work="$4"
program="Basic Sine wave"
step_timeout=120 # seconds for any one Ardour tool

# The newest installed Ardour that has the Lua session tool, its export tool and its scanners.
lua_tool=""
for candidate in $(compgen -c | grep -E '^ardour[0-9]+-lua$' | sort -u -V -r); do
    version="${candidate#ardour}"
    version="${version%-lua}"
    libdir="/usr/lib/ardour$version"
    if [ "$version" -ge 7 ] && command -v "ardour$version-export" >/dev/null &&
        [ -x "$libdir/ardour-vst3-scanner" ] && [ -x "$libdir/ardour-vst-scanner" ]; then
        lua_tool="$candidate"
        break
    fi
done
[ -n "$lua_tool" ] || skip "Ardour 7 or later is not installed (apt-get install ardour)"
export_tool="ardour$version-export"
echo "using $lua_tool, $export_tool and the scanners in $libdir"

[ -x "$check" ] || fail "no checker at $check"
[ -f "$vst2_module" ] || fail "no VST 2.4 module at $vst2_module"
[ -d "$vst3_bundle" ] || fail "no VST3 bundle at $vst3_bundle"
vst3_bundle="$(cd "$vst3_bundle" && pwd)" # may be given as .../Contents/x86_64-linux/../..

# A private home, configuration and plug-in cache, and the two modules in folders of their own
# so that the VST 2.4 scan never sees the VST3 bundle's shared object.
rm -rf "$work"
mkdir -p "$work/home" "$work/plugins/vst3" "$work/plugins/vst" || fail "cannot make $work"
work="$(cd "$work" && pwd)"
cp -R "$vst3_bundle" "$work/plugins/vst3/" || fail "cannot copy the VST3 bundle"
cp "$vst2_module" "$work/plugins/vst/GroxWenlo.so" || fail "cannot copy the VST 2.4 module"
# Ardour trusts a cache file only when it is at least a second newer than the module.
find "$work/plugins" -exec touch -d "2001-01-01 00:00:00" {} + || fail "cannot date the modules"
export HOME="$work/home"
export XDG_CONFIG_HOME="$work/home/config"
export XDG_CACHE_HOME="$work/home/cache"
export VST3_PATH="$work/plugins/vst3"
export LXVST_PATH="$work/plugins/vst"
export LD_LIBRARY_PATH="$libdir${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
unset LD_PRELOAD

show_log() {
    echo "---- $1"
    cat "$1"
    echo "----"
}

# The scanners exit 0 even when they reject a module: the proof is what they print and cache.
scanned_name=""
scan() { # <label> <scanner> <module> <cache suffix>; sets scanned_name
    local log="$work/scan-$1.log"
    timeout "$step_timeout" "$libdir/$2" -f "$3" >"$log" 2>&1
    local cache
    cache="$(grep -l 'name="GroxWenlo' "$XDG_CACHE_HOME"/ardour*/vst/*"$4" 2>/dev/null | head -n 1)"
    if ! grep -q "Found Plugin" "$log" || [ -z "$cache" ]; then
        show_log "$log"
        fail "Ardour's $1 scanner did not accept $3"
    fi
    scanned_name="$(sed -n 's/.* name="\([^"]*\)".*/\1/p' "$cache" | head -n 1)"
}
scan vst3 ardour-vst3-scanner "$work/plugins/vst3/$(basename "$vst3_bundle")" .v3i
vst3_name="$scanned_name"
scan vst2 ardour-vst-scanner "$work/plugins/vst/GroxWenlo.so" .v2i
vst2_name="$scanned_name"
echo "scanned: VST3 \"$vst3_name\", VST 2.4 \"$vst2_name\""

here="$(cd "$(dirname "$0")" && pwd)"
status=0
# Ardour's export is not always steady: about once in eighty exports on a loaded machine the
# VST3 module's notes all came out 16 samples early, from a session identical to one that
# exported correctly. The checker tells that case apart (exit status 3: every note early by
# one common shift, pitch and level right); only it gets one more try from scratch, after the
# latencies Ardour reported and saved are logged to explain it. Any other failure fails at once.
# The first try's logs stay beside the second's.
build_and_check() { # format, name, type; returns the checker's status
    local format="$1" name="$2" type="$3"
    session="$work/sessions/$format"
    rm -rf "$session"
    log="$work/$format-session.log"
    GW_SESSION_DIR="$session" GW_SESSION_NAME="$format" GW_PLUGIN_NAME="$name" \
        GW_PLUGIN_TYPE="$type" GW_PROGRAM_NAME="$program" \
        timeout "$step_timeout" "$lua_tool" "$here/make_session.lua" >"$log" 2>&1
    superclock="$(sed -n 's/^gw-superclock: \([0-9]*\)$/\1/p' "$log")"
    if [ ! -f "$session/$format.ardour" ] || [ -z "$superclock" ]; then
        show_log "$log"
        fail "$lua_tool did not build the $format session"
    fi
    grep -E '^gw(-latency)?: ' "$log"
    grep -q "<Processor .*name=\"$name\".* type=\"${type,,}\"" "$session/$format.ardour" ||
        fail "the $format session holds no ${type,,} processor named $name"
    grep -q '<Connection other="Master/audio_in' "$session/$format.ardour" ||
        fail "the $format session's track is not connected to the master bus"

    midifiles="$session/interchange/$format/midifiles"
    mkdir -p "$midifiles"
    "$check" midi "$midifiles/notes.mid" || fail "cannot write the MIDI file"
    "$check" session "$session/$format.ardour" notes.mid "$superclock" ||
        fail "cannot add the notes to the $format session"

    wav="$work/$format.wav"
    log="$work/$format-export.log"
    rm -f "$wav"
    timeout "$step_timeout" "$export_tool" -b float -o "$wav" "$session" "$format" >"$log" 2>&1
    if [ ! -s "$wav" ]; then
        show_log "$log"
        fail "$export_tool rendered no $format WAV"
    fi
    "$check" wav "$wav" "$format module in Ardour $version"
}

# What may explain a shifted export: the latencies as the session tool saw them, the ones the
# saved session holds, and what the export tool said about latency or alignment.
explain_shift() { # format
    echo "---- $1: latencies before the save"
    grep '^gw-latency: ' "$work/$1-session.log"
    echo "---- $1: latency attributes in the saved session"
    grep -oE '[a-z-]*latency[a-z-]*="[^"]*"' "$work/sessions/$1/$1.ardour" | sort | uniq -c
    echo "---- $1: the export tool on latency and alignment"
    grep -iE 'latenc|align|offset|preroll' "$work/$1-export.log" || echo "(nothing)"
    echo "----"
}

for format in vst3 vst2; do
    if [ "$format" = vst3 ]; then
        name="$vst3_name" type=VST3
    else
        name="$vst2_name" type=LXVST
    fi
    build_and_check "$format" "$name" "$type"
    result=$?
    if [ $result -eq 3 ]; then
        explain_shift "$format"
        for kept in "$work/$format.wav" "$work/$format-session.log" "$work/$format-export.log"; do
            [ -f "$kept" ] && mv "$kept" "${kept%.*}.try1.${kept##*.}"
        done
        echo "$format: the whole export came out shifted; trying once more from a new session"
        build_and_check "$format" "$name" "$type"
        result=$?
        [ $result -eq 3 ] && explain_shift "$format"
    fi
    [ $result -eq 0 ] || status=1
done
exit $status
