/*
 * Checks FormatValue against the readout table for every mode. It also confirms the decimal point
 * stays '.' under a comma locale and that the text is cut to kMaxTextLength.
 */
#include "controls/IVlCaptionControl.h"

#include "engine/voice/VoiceModeLists.h"
#include "platform/crt/testing/CommaLocale.h"

#include <clocale>
#include <gtest/gtest.h>

namespace {

struct FormatCase {
    int mode;
    double v;
    double scale;
    const char* unit;
    const char* expected;
};

// Each row gives mode, value, scale, unit and expected text, with offset always 0. Mode 6 with v =
// 0 expects " 0.0Hz" because the field is padded to width 4.
const FormatCase kCases[] = {
    {0, 0.5, 1.0, "", "-6.0dB"},        {0, 1.0, 1.0, "", "0.0dB"},
    {0, 0.0, 1.0, "", "-oodB"},         {0, -0.5, 1.0, "", "-oodB"},
    {0, 1.259, 1.0, "", "2.0dB"},       {1, 0.5, 1.0, "", "50.0%"},
    {2, 0.5, 1.0, "", "0.000"},         {2, 0.0, 1.0, "", "-12.000"},
    {3, 0.0, 1.0, "", "-1.000"},        {4, 1.0, 1.0, "", "0.500"},
    {5, 0.25, 20.0, "Hz", "5.000Hz"},   {5, 1.0, 5.0, "s", "5.000s"},
    {6, 0.5, 4000.0, "Hz", "2000.0Hz"}, {6, 0.0, 4000.0, "Hz", " 0.0Hz"},
    {7, 0.0, 1.0, "", "off"},
};

TEST(IVlCaptionControl, FormatsEachModeAsTheReadoutTable)
{
    for (const FormatCase& c : kCases)
        EXPECT_EQ(IVlCaptionControl::FormatValue(c.mode, c.v, c.scale, 0.0, c.unit), c.expected)
            << "mode " << c.mode << " v " << c.v;
    EXPECT_EQ(IVlCaptionControl::FormatValue(7, 5.0 / 9.0, 1.0, 0.0, ""), Vorelan::LfoRateName(5));
    EXPECT_EQ(IVlCaptionControl::FormatValue(5, 0.5, 2.0, 1.0, "x"), "2.000x"); // offset added
}

TEST(IVlCaptionControl, WritesAPointWhateverTheProcessLocale)
{
    // Without a comma locale the point-versus-comma check would prove nothing, so the test skips.
    if (!crt_testing::SetCommaLocale())
        GTEST_SKIP() << "no locale with a decimal comma can be made here";
    const std::string text = IVlCaptionControl::FormatValue(5, 0.25, 20.0, 0.0, "Hz");
    // The locale is restored before the comparison, so a failed expectation does not leave the
    // comma locale behind for later tests.
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(text, "5.000Hz");
}

TEST(IVlCaptionControl, CutsTheTextToItsRoom)
{
    // A 40-character unit makes the mode 5 text longer than 31 characters, which forces the cut.
    const std::string unit(40, 'u');
    EXPECT_EQ(IVlCaptionControl::FormatValue(5, 1.0, 1.0, 0.0, unit).size(),
              static_cast<size_t>(IVlCaptionControl::kMaxTextLength));
}

} // namespace
