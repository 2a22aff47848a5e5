/*
 * Table-driven tests of NumberText: printf-style output, the shortest text that reads back, which
 * tokens parse, and independence from a decimal-comma locale.
 */
#include "platform/crt/NumberText.h"

#include "platform/crt/testing/CommaLocale.h"

#include <clocale>
#include <gtest/gtest.h>

TEST(NumberText, FormatsLikeTheCLocalePrintf)
{
    struct Case {
        double value;
        std::string general;
        std::string fixed10;
        std::string fixed1;
    };
    // 123456789 and 1e-7 come out in exponent form in general notation, because %g switches to it
    // when the exponent is below -4 or at least the precision, here six.
    const Case cases[] = {
        {0.0, "0", "0.0000000000", "0.0"},
        {0.5, "0.5", "0.5000000000", "0.5"},
        {1.259, "1.259", "1.2590000000", "1.3"},
        {-0.25, "-0.25", "-0.2500000000", "-0.2"}, // round half to even, as printf does
        {123456789.0, "1.23457e+08", "123456789.0000000000", "123456789.0"},
        {1e-7, "1e-07", "0.0000001000", "0.0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(crt::FormatGeneral(c.value), c.general) << c.value;
        EXPECT_EQ(crt::FormatFixed(c.value, 10), c.fixed10) << c.value;
        EXPECT_EQ(crt::FormatFixed(c.value, 1), c.fixed1) << c.value;
    }
}

// Six digits where they suffice (the text printf's "%g" gives), more only where a value would
// not come back the same.
TEST(NumberText, RoundTripTextReadsBackAsTheSameNumber)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.5, "0.5"},
        {0.705, "0.705"},
        {3e-6, "3e-06"},
        {1.0 / 3.0, "0.3333333333333333"},
        {0.5 + 7.0 / 24.0, "0.7916666666666667"},
        {0.1 + 0.2, "0.30000000000000004"},
        {123456789.0, "123456789"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(crt::FormatRoundTrip(c.value), c.text);
        EXPECT_EQ(crt::ParseFiniteNumber(crt::FormatRoundTrip(c.value)), c.value);
    }
}

TEST(NumberText, ParsesOnlyWholeFiniteDecimalTokens)
{
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    // '7.' and '.5' are accepted; '0x10' fails on its x before from_chars runs, '--1' passes that
    // character filter but fails in from_chars, and '1e999' is out of range.
    const Case cases[] = {
        {"0.5", 0.5},
        {" -1.25 ", -1.25},
        {"+3", 3.0},
        {"1e-3", 0.001},
        {"7.", 7.0},
        {".5", 0.5},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {"0,5", std::nullopt},
        {"1.5x", std::nullopt},
        {"nan", std::nullopt},
        {"inf", std::nullopt},
        {"-inf", std::nullopt},
        {"1e999", std::nullopt},
        {"0x10", std::nullopt},
        {"--1", std::nullopt},
        {"abc", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(crt::ParseFiniteNumber(c.text), c.value) << '"' << c.text << '"';
}

TEST(NumberText, IgnoresTheProcessLocale)
{
    // The result of setlocale is copied because later setlocale calls may overwrite the text it
    // points to; the copy restores the locale at the end.
    const char* previous = std::setlocale(LC_ALL, nullptr);
    std::string saved = previous ? previous : "C";
    if (!crt_testing::SetCommaLocale())
        GTEST_SKIP() << "no locale with a decimal comma can be installed or built";
    // Confirms the comma locale really took effect, so that the checks below would catch any use
    // of it.
    ASSERT_EQ(std::strtod("0,5", nullptr), 0.5); // the process really reads commas now
    EXPECT_EQ(crt::FormatFixed(0.5, 10), "0.5000000000");
    EXPECT_EQ(crt::FormatGeneral(2.5), "2.5");
    EXPECT_EQ(crt::ParseFiniteNumber("2.5"), 2.5);
    std::setlocale(LC_ALL, saved.c_str());
}
