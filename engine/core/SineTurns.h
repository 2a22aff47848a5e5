#pragma once

#include "engine/core/SineCycles.h"

#include <limits>

namespace Vorelan {

// A running sine's turns by 0, 1, ..., kTurns - 1 steps: the cosine and sine of k steps, made
// by turning the unit vector one step at a time, once for each step size. From a sine s and
// cosine c known exactly, the sine k steps on is s * cosine[k] + c * sine[k]: no sample waits
// on the one before it, where turning the sine itself sample by sample makes a chain of
// products and sums as long as the run. Both drift from the exact sine by a few units in the
// last place over a run.
// Thread: audio (one per running sine).
class SineTurns {
public:
    static constexpr int kTurns = 16;

    // Makes the turns for step (cycles per sample) unless they are made for it already.
    void Prepare(double step) noexcept
    {
        if (step == preparedFor)
            return;
        preparedFor = step;
        double stepSin = 0.0, stepCos = 1.0;
        SinCosCycles(step, stepSin, stepCos);
        cosine[0] = 1.0;
        sine[0] = 0.0;
        for (int k = 1; k < kTurns; ++k) {
            sine[k] = sine[k - 1] * stepCos + cosine[k - 1] * stepSin;
            cosine[k] = cosine[k - 1] * stepCos - sine[k - 1] * stepSin;
        }
    }

    double cosine[kTurns] = {};
    double sine[kTurns] = {};

private:
    double preparedFor = std::numeric_limits<double>::quiet_NaN(); // none yet
};

} // namespace Vorelan
