#pragma once

#include "platform/graphics/ITextStyle.h"

// The editor's text styles: "Arial" (Liberation Sans), normal weight, no antialiasing, sizes as
// cell heights. Controls copy a style when they are made.
struct EditorTextStyles {
    ITextStyle zoom;         // 14, white, centre: the oscilloscope's zoom percentage
    ITextStyle label;        // 13, white, centre: titles, readouts, boxes
    ITextStyle labelLeft;    // 13, white, left: host line, level line, "Sub-Osc Target:"
    ITextStyle labelRight;   // 13, white, right: the shaper mode text
    ITextStyle waveName[3];  // waveform boxes of oscillators 1-3
    ITextStyle oscNumber[3]; // translucent oscillator numbers "01" .. "03"
    ITextStyle lfoShape;     // LFO shape boxes

    static EditorTextStyles Make();
};
