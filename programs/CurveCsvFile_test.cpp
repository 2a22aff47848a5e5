/*
 * Checks CurveCsvFile against real files in a temporary folder. It covers the name test, a
 * write-then-read round trip of a 512-point drawn curve, and files that must either be read with
 * extra values dropped or be refused with a given reason. File texts come from FormatCurveText, so
 * parsing is exercised on the formatter's exact output. The refusal cases share one output buffer
 * filled with a marker value, so a single check after the loop shows that no failing Read wrote
 * into it.
 */
#include "programs/CurveCsvFile.h"

#include "engine/distortion/CurveTextParser.h"
#include "platform/crt/testing/TempFolder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <gtest/gtest.h>

using crt_testing::TempFolder;
using Vorelan::CurveCsvFile;

namespace {

// The point count every file here is written and read with; short.csv and long.csv sit one value
// either side of it.
constexpr int kPoints = 512;

// Builds the text of count equal values; count becomes a size_t for the vector, so it must not be
// negative.
std::string NumbersText(int count, double value)
{
    std::vector<double> values(static_cast<size_t>(count), value);
    return Vorelan::FormatCurveText(values.data(), count);
}

} // namespace

TEST(CurveCsvFile, NameTest)
{
    for (const char* good : {"curve.csv", "CURVE.CSV", "/a/b/a.csv.txt", ".csv"})
        EXPECT_TRUE(CurveCsvFile::IsCsvName(good)) << good;
    for (const char* bad : {"a.Csv", "abc", "curve.txt", ".cs", ""})
        EXPECT_FALSE(CurveCsvFile::IsCsvName(bad)) << bad;
}

TEST(CurveCsvFile, DrawnCurveRoundTripsToTenDecimals)
{
    TempFolder folder;
    std::array<double, kPoints> drawn{};
    for (int i = 0; i < kPoints; ++i)
        drawn[static_cast<size_t>(i)] = std::tanh(3.0 * (i - 255.5) / 255.5) * 0.987654321987;
    const std::string path = folder / "drawn.csv";
    ASSERT_TRUE(CurveCsvFile::Write(path, Vorelan::FormatCurveText(drawn.data(), kPoints)));
    EXPECT_EQ(crt_testing::ReadFile(path).find('\n'), std::string::npos);

    std::array<double, kPoints> read{};
    ASSERT_TRUE(CurveCsvFile::Read(path, read.data(), kPoints));
    for (int i = 0; i < kPoints; ++i)
        EXPECT_NEAR(read[static_cast<size_t>(i)], drawn[static_cast<size_t>(i)], 5.1e-11) << i;
}

TEST(CurveCsvFile, CountsAndRefusals)
{
    TempFolder folder;
    crt_testing::WriteFile(folder / "short.csv", NumbersText(511, 0.5));
    crt_testing::WriteFile(folder / "one.csv", "0.5");
    crt_testing::WriteFile(folder / "none.csv", "");
    // 513 values: the 512 wanted 0.25s fill out and the trailing 0.75 is dropped, as the check
    // after the read shows.
    crt_testing::WriteFile(folder / "long.csv", NumbersText(512, 0.25) + ",0.75");
    // A full curve followed by 1 MiB of spaces, so the file passes kMaxFileBytes whatever the
    // length of the numbers.
    crt_testing::WriteFile(folder / "huge.csv",
                           NumbersText(512, 0.5) + std::string(CurveCsvFile::kMaxFileBytes, ' '));
    crt_testing::WriteFile(folder / "curve.txt", NumbersText(512, 0.5));

    std::array<double, kPoints> out{};
    out.fill(-2.0);
    ASSERT_TRUE(CurveCsvFile::Read(folder / "long.csv", out.data(), kPoints));
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](double v) { return v == 0.25; }));

    // The marker is refilled after the successful read so that the check after the loop can prove
    // no refused read touched out.
    out.fill(-2.0);
    const struct {
        std::string path;
        const char* reason;
    } refused[] = {
        {folder / "short.csv", "holds 511 values; a curve needs 512"},
        {folder / "one.csv", "holds 1 value; a curve needs 512"},
        {folder / "none.csv", "holds no values; a curve needs 512"},
        {folder / "huge.csv", "too large"},
        {folder / "curve.txt", "needs \".csv\""},
        {folder / "missing.csv", "cannot be opened"},
    };
    for (const auto& c : refused) {
        const crt::FileResult result = CurveCsvFile::Read(c.path, out.data(), kPoints);
        EXPECT_FALSE(result);
        EXPECT_NE(result.reason.find(c.reason), std::string::npos) << result.reason;
    }
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](double v) { return v == -2.0; }));

    // The listing shows that the refused Write left no file behind, and that missing.csv was never
    // created by the failed read.
    EXPECT_FALSE(CurveCsvFile::Write(folder / "curve.Csv", "1"));
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"curve.txt", "huge.csv", "long.csv",
                                                          "none.csv", "one.csv", "short.csv"}));
}
