#pragma once

#include <cstdint>

// One short MIDI message as the framework hands it to the instrument: three bytes and the sample
// offset within the block it belongs to. The channel (low nibble of the status) is carried but
// the instrument ignores it.
struct IMidiEvent {
    // Status kinds (status >> 4) the instrument distinguishes.
    enum StatusKind : int {
        kNoteOff = 0x8,
        kNoteOn = 0x9,
        kPolyPressure = 0xA,
        kControlChange = 0xB,
        kProgramChange = 0xC,
        kChannelPressure = 0xD,
        kPitchBend = 0xE,
    };

    int32_t mOffset = 0; // frames from the start of the current block; may lie beyond it
    uint8_t mStatus = 0; // kind in the high nibble, channel 0..15 in the low nibble
    uint8_t mData1 = 0;  // key, controller number or low 7 bits of a bend
    uint8_t mData2 = 0;  // velocity, controller value or high 7 bits of a bend

    int Kind() const noexcept { return mStatus >> 4; }
    int Channel() const noexcept { return mStatus & 0x0F; }
};
