/*
 * Checks every entry of the mode lists against literal copies of the expected values, the
 * fallbacks for indices outside each list, and how the short signal-type names round normalised
 * values.
 */
#include "engine/voice/VoiceModeLists.h"

#include <gtest/gtest.h>
#include <limits>

using namespace Vorelan;

TEST(VoiceModeLists, LfoRateMultipliersAndNames)
{
    const double multipliers[] = {1, 0.0625, 0.125, 0.25, 0.5, 1, 2, 4, 8, 16};
    const char* names[] = {"off",  "1/16x", "1/8x", "1/4x", "1/2x",
                           "1.0x", "2.0x",  "4.0x", "8.0x", "16.0x"};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(LfoRateMultiplier(i), multipliers[i]) << i;
        EXPECT_EQ(LfoRateName(i), names[i]) << i;
    }
    // Indices below the table, just past it and far past it all fall back to multiplier 1 and
    // "1.0x".
    for (int i : {-1, 10, 99}) {
        EXPECT_EQ(LfoRateMultiplier(i), 1.0);
        EXPECT_EQ(LfoRateName(i), "1.0x");
    }
}

// One cycle per beat at 1.0x: 120 BPM is 2 Hz, a tenth of the 20 Hz range; 16x goes past 1.
TEST(VoiceModeLists, TempoSyncedRates)
{
    EXPECT_DOUBLE_EQ(TempoSyncedRate(120.0, 5), 0.1);
    EXPECT_DOUBLE_EQ(TempoSyncedRate(120.0, 1), 0.1 / 16.0);
    // 16 * 0.1 = 1.6: nothing here clamps the rate to 1.
    EXPECT_DOUBLE_EQ(TempoSyncedRate(120.0, 9), 1.6);
    // 90 BPM is 1.5 beats a second, and 1.5 / 20 = 0.075.
    EXPECT_DOUBLE_EQ(TempoSyncedRate(90.0, 0), 0.075); // "off" multiplies by 1
}

TEST(VoiceModeLists, NoteModeNames)
{
    // 43.65 lies just below its decimal and 46.25 is an exact binary tie, which rounds to even.
    const char* names[] = {"Standard MIDI",    "Octave Down",      "Octave Up",
                           "F1 Kick 43.6Hz",   "F#1 Kick 46.2Hz",  "G1 Kick 49.0Hz",
                           "G#1 Kick 51.9Hz",  "Drum Body 65.4Hz", "Arp. Dur Up 1/16",
                           "Arp. Moll Up 1/16"};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(NoteModeName(i), names[i]) << i;
    EXPECT_EQ(NoteModeName(-1), "Standard MIDI");
    EXPECT_EQ(NoteModeName(10), "Standard MIDI");
}

TEST(VoiceModeLists, LfoSignalTypeNames)
{
    const char* names[] = {"Sine", "Sine (Positive Part)", "Sine (Negative Part)",
                           "Sine (Absolute Value)", "Sine (Inverted)"};
    const char* shortNames[] = {"Sine", "Sine(Pos.)", "Sine(Neg.)", "Sine(Abs.)", "Sine(Inv.)"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(LfoSignalTypeName(i), names[i]);
        // Each i * 0.25 times 4 is exactly i, so the rounding lands on index i.
        EXPECT_EQ(LfoSignalTypeShortName(i * 0.25), shortNames[i]);
    }
    // The boundary between indices 1 and 2 is 0.375: 4 * 0.37 + 0.5 = 1.98 floors to 1, while 4 *
    // 0.38 + 0.5 = 2.02 floors to 2.
    EXPECT_EQ(LfoSignalTypeShortName(0.37), "Sine(Pos.)");
    EXPECT_EQ(LfoSignalTypeShortName(0.38), "Sine(Neg.)");
    EXPECT_EQ(LfoSignalTypeName(5), "Unknown");
    EXPECT_EQ(LfoSignalTypeName(-1), "Unknown");
    // 4 * 1.2 + 0.5 = 5.3 floors to 5, and 4 * -0.2 + 0.5 = -0.3 floors to -1, both outside 0..4.
    EXPECT_EQ(LfoSignalTypeShortName(1.2), "Unknown");
    EXPECT_EQ(LfoSignalTypeShortName(-0.2), "Unknown");
    EXPECT_EQ(LfoSignalTypeShortName(std::numeric_limits<double>::quiet_NaN()), "Unknown");
}
