#pragma once

#include "engine/core/StereoBuffer.h"

#include <gtest/gtest.h>

#include <string>

namespace Vorelan::testing {

// Runs two equal units through one story and checks that a unit's silent path leaves it
// exactly where its full process would: `full` processes every block, `skipping` passes each
// silent block by pass(unit, frames) as the effect chain does, and processes the block only
// when that refuses. Every output must match bit for bit (up to the sign of zeros), also the
// blocks after the silence, which show whatever the silent path moved on wrongly.
//
// The story is a string of steps: 's' a block of 512 frames of silence, 't' a short one of 97,
// 'n' 512 frames of noise, 'q' 512 frames of noise at -130 dB, 'c' steer(unit, count) on both
// units (count: the how-manieth 'c'). Returns how many silent blocks the silent path took.
template <class Unit, class Steer, class Process, class Pass>
int RunSilentPathStory(Unit& full, Unit& skipping, const std::string& story, Steer steer,
                       Process process, Pass pass)
{
    constexpr int kLong = 512;
    constexpr int kShort = 97;
    StereoBuffer a(kLong);
    StereoBuffer b(kLong);
    unsigned seed = 12345u;
    int changes = 0;
    int passed = 0;
    for (size_t step = 0; step < story.size(); ++step) {
        const char c = story[step];
        if (c == 'c') {
            steer(full, changes);
            steer(skipping, changes);
            ++changes;
            continue;
        }
        const int frames = c == 't' ? kShort : kLong;
        const bool silent = c == 's' || c == 't';
        const double level = c == 'q' ? 3e-7 : 0.7;
        for (int i = 0; i < frames; ++i) {
            double l = 0.0;
            double r = 0.0;
            if (!silent) {
                seed = seed * 1664525u + 1013904223u;
                l = level * ((seed >> 8) / 8388608.0 - 1.0);
                seed = seed * 1664525u + 1013904223u;
                r = level * ((seed >> 8) / 8388608.0 - 1.0);
            }
            a.left[i] = b.left[i] = l;
            a.right[i] = b.right[i] = r;
        }
        process(full, a, frames);
        if (silent && pass(skipping, frames))
            ++passed;
        else
            process(skipping, b, frames);
        for (int i = 0; i < frames; ++i) {
            EXPECT_EQ(a.left[i], b.left[i]) << "step " << step << " frame " << i;
            EXPECT_EQ(a.right[i], b.right[i]) << "step " << step << " frame " << i;
            if (a.left[i] != b.left[i] || a.right[i] != b.right[i])
                return passed;
        }
    }
    return passed;
}

} // namespace Vorelan::testing
