#pragma once

// One-pole smoother of the output stage: value = a * value + b * target per step. The render and
// the effect chain advance these once per frame; with a = 0.9777 the time constant is about
// 1 ms at 44.1 kHz, with 0.99 about 2.3 ms, with 0.988 about 1.9 ms.
struct OutputSmoother {
    double a = 0.99;    // keep factor
    double b = 0.01;    // target factor, 1 - a
    double value = 0.0; // current output

    void SetKeep(double keep) noexcept
    {
        a = keep;
        b = 1.0 - keep;
    }

    double Next(double target) noexcept
    {
        value = a * value + b * target;
        return value;
    }
};
