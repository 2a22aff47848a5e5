#pragma once

#include "programs/SynthProgram.h"

#include <vector>

namespace Vorelan {

// The 128 factory programs in menu order: kick and bass drums, drums and effects, basses,
// string and wind imitations, pads and synthesizer sounds. Preset index, program number and
// menu position are the same number. The seven section entries (names beginning and ending with
// '#', at 14, 61, 71, 81, 86, 92 and 99) are complete, playable programs; the program menu uses
// their names as sub-menu titles.
//
// Thread: built once per instrument, on the thread that constructs it; nothing else touches the
// list.

constexpr int kFactoryProgramCount = 128;

// Turns a program into one factory program: starts from a clean block (the defaults, or the
// setter of its base program), stores the program's values straight into their slots (no
// clamping) and sets the name. Nothing of the program it was given survives.
using FactoryProgramSetter = void (*)(SynthProgram& program);

// The setter that builds the program at a menu position 0..127; nullptr outside. Position 14
// has no setter of its own: it returns program 5's, and BuildFactoryPrograms then changes two
// values and the name.
FactoryProgramSetter FactoryProgramSetterAt(int position) noexcept;

// Sets the output volume of the factory program at a menu position 0..127 to its level in the
// bank, as BuildFactoryPrograms does after the program's setter (the factory programs play at
// comparable loudness); nothing outside 0..127.
void ApplyLevelTrim(SynthProgram& program, int position) noexcept;

// The 128 programs in menu order, each with its own values, name and key table.
std::vector<SynthProgram> BuildFactoryPrograms();

} // namespace Vorelan
