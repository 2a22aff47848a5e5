#pragma once

#include "platform/iplug/IPlugBase.h"
#include "platform/iplug/IStateChunk.h"

#include <cstdint>

// The VST 2.4 wrapper's program and bank chunks.
//
// Program chunk: int32 tag kProgramTag, int32 version, then one state as the instrument's
// WriteStateChunk writes it.
// Bank chunk: int32 tag kBankTag, int32 version, int32 preset count, int32 current preset index,
// then for each preset in slot order its name (int32 length + bytes, at most
// IPlugBase::kMaxPresetNameLength), an int32 initialised flag (0 or 1) and, when initialised, its
// state. Every state has the instrument's state length, the length its WriteStateChunk writes.
//
// All values are little-endian (IStateChunk). Chunks come from host projects and are checked in
// full before anything changes: a wrong tag or version, a count that is negative or larger than
// the slots, a name that is too long, a flag other than 0 or 1 or a state shorter than the
// instrument's state length refuse the whole chunk, and so does a current preset index outside
// the slots or a current program the instrument refuses to load. Slots are stored and restored
// as they are, without loading them; only the current program is loaded.
//
// Thread: host; every call takes the instance lock through IPlugBase.
class VstBankChunk {
public:
    static constexpr int32_t kProgramTag = 0x47577067; // 'GWpg'
    static constexpr int32_t kBankTag = 0x4757626B;    // 'GWbk'
    static constexpr int32_t kVersion = 1;

    // Appends the current state behind the program header; false when the state is empty.
    static bool WriteProgram(IPlugBase& plug, IStateChunk& chunk);
    // Loads the state of a program chunk; false (nothing changed) when it is refused.
    static bool ReadProgram(IPlugBase& plug, const IStateChunk& chunk);

    // Saves the current state into the current slot (so edits survive in the project), then
    // appends every slot as stored.
    static bool WriteBank(IPlugBase& plug, IStateChunk& chunk);
    // Stores every slot of a bank chunk into the instance's slots and recalls the stored current
    // preset; false when refused.
    static bool ReadBank(IPlugBase& plug, const IStateChunk& chunk);

private:
    static int StateLength(IPlugBase& plug);
};
