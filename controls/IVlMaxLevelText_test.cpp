/*
 * Checks the static text and colour helpers of both info-bar controls without any graphics: the
 * decibel field's width and decimals, that exactly full scale stays green, and the host line's
 * padded fields.
 */
#include "controls/IVlHostInfoText.h"
#include "controls/IVlMaxLevelText.h"

#include <gtest/gtest.h>

namespace {

TEST(IVlMaxLevelText, ShowsThePeakInDecibelsInASevenCharacterField)
{
    EXPECT_EQ(IVlMaxLevelText::TextForPeak(1.0), "MAXIMUM AUDIO LEVEL:   0.000 dB");
    EXPECT_EQ(IVlMaxLevelText::TextForPeak(1.5), "MAXIMUM AUDIO LEVEL:   3.522 dB");
    // 3.1622777 is about the square root of 10, so 20 log10 gives 10 dB.
    EXPECT_EQ(IVlMaxLevelText::TextForPeak(3.1622777), "MAXIMUM AUDIO LEVEL:  10.000 dB");
    EXPECT_EQ(IVlMaxLevelText::TextForPeak(0.0), "MAXIMUM AUDIO LEVEL: -oo dB");
}

TEST(IVlMaxLevelText, IsRedOnlyAboveFullScale)
{
    EXPECT_EQ(IVlMaxLevelText::ColourForPeak(1.0), IArgbColour(255, 128, 255, 0));
    EXPECT_EQ(IVlMaxLevelText::ColourForPeak(0.0), IArgbColour(255, 128, 255, 0));
    EXPECT_EQ(IVlMaxLevelText::ColourForPeak(1.5), IArgbColour(255, 255, 0, 0));
}

TEST(IVlHostInfoText, FormatsRateTempoAndBlockSize)
{
    EXPECT_EQ(IVlHostInfoText::Format(48000.0, 90.0, 512),
              "HOST SAMPLE RATE: 48000.00 Hz    TEMPO:  90.000 BPM    BLOCKSIZE: 512 samples");
    EXPECT_EQ(IVlHostInfoText::Format(44100.0, 120.0, 1024),
              "HOST SAMPLE RATE: 44100.00 Hz    TEMPO: 120.000 BPM    BLOCKSIZE: 1024 samples");
}

} // namespace
