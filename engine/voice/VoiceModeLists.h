#pragma once

#include <string>

namespace Vorelan {

// The choice lists of the voice's modes, shared by the parameter application, the menus, the
// captions and the program files. Indices are already rounded by the caller unless said.

// LFO tempo-sync multipliers, index 0..9: 1 ("off"), 1/16 .. 16; any other index 1.
double LfoRateMultiplier(int index) noexcept;
// The normalised LFO or phaser rate (0..20 Hz over 0..1) that a tempo-sync index 1..9 sets:
// one cycle per beat times the multiplier. Not limited to 1; the caller clamps where it stores.
double TempoSyncedRate(double beatsPerMinute, int index) noexcept;
// "off", "1/16x" .. "16.0x"; any other index "1.0x".
std::string LfoRateName(int index);

// The ten note modes ("Standard MIDI" .. "Arp. Moll Up 1/16"); any other index "Standard MIDI".
std::string NoteModeName(int index);

// LFO signal types 0..4 ("Sine" .. "Sine (Inverted)"); any other index "Unknown".
std::string LfoSignalTypeName(int index);
// Short form, from the normalised value (index floor(4 x + 0.5)); out of range "Unknown".
std::string LfoSignalTypeShortName(double x);

} // namespace Vorelan
