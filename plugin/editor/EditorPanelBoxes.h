#pragma once

#include <cstdint>

// The section boxes the panel artwork paints on the synth page, in window pixels (right and
// bottom exclusive): tools/artgen draws them, and every text placed inside one stays inside it.
struct EditorPanelBox {
    int x0, y0, x1, y1;
    const char* title; // painted at the box's top, null for none
    int titleX;        // the title's left edge
    uint32_t accent;   // 0xRRGGBB of the lit top edge and the title
};

inline constexpr EditorPanelBox kEditorPanelBoxes[] = {
    {66, 50, 639, 193, "OSCILLATOR 1", 102, 0x58D8FF},
    {66, 195, 639, 338, "OSCILLATOR 2", 102, 0xE46CFF},
    {66, 340, 639, 483, "OSCILLATOR 3", 102, 0xB8F060},
    {647, 50, 889, 193, "PITCH ENVELOPE", 678, 0xFF7AC0},
    {647, 195, 893, 338, "FILTER FX", 678, 0xFF9A3C},
    {897, 195, 1160, 338, "RING MOD", 932, 0xB58CFF},
    {641, 340, 1160, 544, "DISTORTION", 678, 0xFF5A4E},
    {66, 486, 385, 626, "VOLUME ENVELOPE", 74, 0x6CE07A},
    {387, 486, 643, 626, "FILTER ENVELOPE", 395, 0xFF9A3C},
    {646, 577, 850, 664, nullptr, 0, 0x4FD6C8},
    {898, 577, 1150, 662, nullptr, 0, 0x5AA8FF},
    {497, 627, 641, 752, nullptr, 0, 0x58D8FF},
    {72, 674, 480, 752, nullptr, 0, 0xB58CFF},
    {644, 666, 850, 752, nullptr, 0, 0x5AA8FF},
    {858, 664, 1160, 778, nullptr, 0, 0xE8ECF2},
};
