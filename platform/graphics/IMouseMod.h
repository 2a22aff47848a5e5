#pragma once

// Buttons and keys held during a mouse event.
struct IMouseMod {
    bool L = false; // left button
    bool R = false; // right button
    bool S = false; // shift
    bool C = false; // control
    bool A = false; // alt
};
