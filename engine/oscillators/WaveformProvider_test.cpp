/*
 * Tests the waveform names, the value-to-waveform mapping, the built-in and default user tables,
 * the provider's normalisation, oscillators, text and previews, its reading of user wave files and
 * its default folder, using GoogleTest. The read-only tests share one provider from Plain, built
 * with an empty base folder so no user file is read. The UserWaves fixture gives each file test
 * its own temporary base folder, writes user files there, then constructs a provider on it and
 * calls Init or LoadRawWave directly. Tests that change environment variables put the saved values
 * back at the end.
 */
#include "engine/core/Fft4096.h"
#include "engine/core/Phase.h"
#include "engine/oscillators/BuiltInWaveTables.h"
#include "engine/oscillators/DefaultUserWave.h"
#include "engine/oscillators/WaveformProvider.h"
#include "platform/crt/NumberText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using Vorelan::BuiltInWaveTables;
using Vorelan::kFftSize;
using Vorelan::WaveformProvider;

namespace {

// The peak LoadUserWaves scales user slots 1-13 to.
constexpr double kUserPeak = 0.998777;
// The peak these tests expect of the built-in tables that Init scales.
constexpr double kBuiltInPeak = 0.98777;

// Largest absolute value over kFftSize samples. A NaN sample is passed over, because std::max
// keeps its first argument when the comparison is false. An all-zero table gives 0.
double Peak(const double* values)
{
    double peak = 0.0;
    for (int i = 0; i < kFftSize; ++i)
        peak = std::max(peak, std::fabs(values[i]));
    return peak;
}

// Splits at every comma and keeps empty fields: "a,,b" gives three fields and "" gives one. A size
// of 4096 therefore means exactly 4095 commas.
std::vector<std::string> Split(const std::string& text)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t comma; (comma = text.find(',', start)) != std::string::npos; start = comma + 1)
        fields.push_back(text.substr(start, comma - start));
    fields.push_back(text.substr(start));
    return fields;
}

// A provider without user files, built once for the read-only tests.
const WaveformProvider& Plain()
{
    // Built on first use and never deleted, so it outlives every test that holds the reference.
    // The empty base folder makes Init read no user file.
    static WaveformProvider* provider = [] {
        auto* p = new WaveformProvider(std::string());
        p->Init();
        p->BuildOscillators();
        return p;
    }();
    return *provider;
}

// A fresh folder "<tmp>/gw-waves-XXXXXX/waveforms" removed at the end of the test.
class UserWaves : public ::testing::Test {
protected:
    // mkdtemp fills in the XXXXXX in place and creates the folder. An unset or empty TMPDIR falls
    // back to /tmp. A failed ASSERT here skips the test body.
    void SetUp() override
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/gw-waves-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        base = pattern;
        folder = base + "/waveforms/";
        std::filesystem::create_directory(folder);
    }
    // Restores the owner's rights on the folder before removing it. The error_code overloads keep
    // a failed clean-up from throwing.
    void TearDown() override
    {
        std::error_code error;
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all, error);
        std::filesystem::remove_all(base, error);
    }

    // k = 3 gives "user03.raw", the zero-padded name the provider looks for.
    static std::string FileName(int k)
    {
        char name[16];
        std::snprintf(name, sizeof name, "user%02d.raw", k);
        return name;
    }

    // Writes the doubles in the host's byte order, while the provider reads little-endian, so the
    // expected tables hold only on a little-endian host.
    void WriteDoubles(int k, const std::vector<double>& values) const
    {
        std::ofstream out(folder + FileName(k), std::ios::binary);
        out.write(reinterpret_cast<const char*>(values.data()),
                  static_cast<std::streamsize>(values.size() * sizeof(double)));
    }

    // Writes count copies of one byte; only the file's size matters to the tests that use it.
    void WriteBytes(int k, size_t count) const
    {
        std::ofstream out(folder + FileName(k), std::ios::binary);
        out << std::string(count, '\x3f');
    }

    // The default wave of a user slot as the provider keeps it after Init.
    static std::vector<double> DefaultAfterInit(int slot)
    {
        // Slot 17 and above are not passed here. Slots 14-16 keep the default as made.
        std::vector<double> wave(kFftSize);
        Vorelan::DefaultUserWave(slot, wave.data());
        if (slot <= 13) {
            const double peak = Peak(wave.data());
            for (double& v : wave)
                v = v / peak * kUserPeak;
        }
        return wave;
    }

    static void ExpectTable(const WaveformProvider& provider, int slot,
                            const std::vector<double>& expected, const char* what)
    {
        // User slot s is waveform 24 + s, so slot 1 is waveform 25. The 1e-12 tolerance absorbs
        // rounding in the scaling.
        const double* table = provider.SourceTable(WaveformProvider::kFirstUserWaveform + slot - 1);
        for (int i = 0; i < kFftSize; ++i)
            ASSERT_NEAR(table[i], expected[i], 1e-12) << what << ", slot " << slot << " at " << i;
    }

    std::string base;
    std::string folder;
};

} // namespace

TEST(WaveformNames, EveryWaveformReadsBackFromItsName)
{
    const char* names[Vorelan::kWaveformCount] = {
        "Sine",          "Sawtooth",      "Pulse",      "QuadPulse",   "OctPulse",  "Triangle",
        "Trapez",        "X-Trapez",      "WhiteNoize", "PinkNoize",   "Noize",     "Low-Q Noise 1",
        "Low-Q Noise 2", "Low-Q Noise 3", "Wave-Scape", "Wave-Garden", "Wave-Vibe", "S-Receptor",
        "D-Receptor",    "Pyrokinesis",   "Shikoku",    "KIC 8462852", "Synapsis",  "Brick-Breaker",
        "Geo-Chirp",     "User1",         "User2",      "User3",       "User4",     "User5",
        "User6",         "User7",         "User8",      "User9",       "User10",    "User11",
        "User12",        "User13",        "User14",     "User15",      "User16",
    };
    // Each name must map to its number and back, so any two equal names would fail.
    for (int w = 0; w < Vorelan::kWaveformCount; ++w) {
        EXPECT_STREQ(Vorelan::WaveformName(w), names[w]);
        EXPECT_EQ(Vorelan::WaveformIndexFromName(names[w]), w) << names[w];
    }
    // Numbers just outside 0-40 on both sides fall back to "Sine".
    EXPECT_STREQ(Vorelan::WaveformName(41), "Sine");
    EXPECT_STREQ(Vorelan::WaveformName(-1), "Sine");
}

TEST(WaveformNames, OldNamesAreUnderstoodAndAnythingElseIsSine)
{
    // The old names map onto Low-Q Noise 1-3 and Wave-Scape.
    EXPECT_EQ(Vorelan::WaveformIndexFromName("LQ Noize 1"), 11);
    EXPECT_EQ(Vorelan::WaveformIndexFromName("LQ Noize 2"), 12);
    EXPECT_EQ(Vorelan::WaveformIndexFromName("LQ Noize 3"), 13);
    EXPECT_EQ(Vorelan::WaveformIndexFromName("Wavescape"), 14);
    // Matching is exact: case, a trailing space, a prefix, an unknown number and a near miss all
    // give 0, the same number as "Sine".
    for (const char* other :
         {"", "sine", "Wave-Vibe ", "User17", "User0", "LQ Noize 4", "Low-Q Noize 1", "Wave-Vib"})
        EXPECT_EQ(Vorelan::WaveformIndexFromName(other), 0) << '"' << other << '"';
    // An embedded NUL makes the view six bytes long, so it no longer equals "User1".
    EXPECT_EQ(Vorelan::WaveformIndexFromName(std::string_view("User1\0", 6)), 0);
}

// Traces of floor(40 v + 0.5): 0.0125 gives floor(1.0) = 1, 0.012 gives floor(0.98) = 0, 0.5 gives
// 20, and 0.9999 gives floor(40.496) = 40. Infinity clamps to 40 and NaN gives 0.
TEST(WaveformProvider, NormalisedValuesSelectWaveformsClamped)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::pair<double, int> cases[] = {
        {0.0, 0},  {0.0125, 1},
        {0.5, 20}, {0.9999, 40},
        {1.0, 40}, {0.012, 0},
        {-3.0, 0}, {7.0, 40},
        {nan, 0},  {std::numeric_limits<double>::infinity(), 40},
    };
    for (auto [v, w] : cases)
        EXPECT_EQ(WaveformProvider::WaveformFromValue(v), w) << v;
}

TEST(BuiltInWaveTables, SeededNoisesFollowTheGeneratorFrom1800)
{
    BuiltInWaveTables tables;
    tables.Fill();
    struct Pin {
        int waveform;
        int index;
        double value;
    };
    // Golden values of the C-runtime recurrence seeded with 1800, drawn in table order.
    const Pin pins[] = {
        {10, 0, -0.27783203125},          {10, 1, -0.7530517578125},
        {10, 2, -0.0906982421875},        {10, 100, 0.4599609375},
        {10, 1000, 0.2943115234375},      {10, 4095, 0.1561279296875},
        {11, 0, -0.27783203125},          {11, 1000, 0.07382841344821021},
        {11, 4095, 0.3051758710134851},   {12, 0, 0.33017578125},
        {12, 1000, -0.3042983736850392},  {12, 4095, -0.29908032941708357},
        {13, 100, 0.004827976226806641},  {13, 1000, 0.2586841583251953},
        {13, 4095, 0.013473272323608398},
    };
    // Waveforms 10 and 11 share their first value, -0.27783203125.
    for (const Pin& pin : pins)
        EXPECT_NEAR(tables.ForWaveform(pin.waveform)[pin.index], pin.value, 1e-14)
            << "waveform " << pin.waveform << " at " << pin.index;

    // Low-Q Noise 3: a staircase of 164 steps of 25 samples, the first one 0.
    const double* steps = tables.ForWaveform(13);
    // 4096 samples in steps of 25 make 163 whole steps plus a last step of 21 samples. That leaves
    // 163 boundaries, and each one must change the value.
    for (int i = 0; i < 25; ++i)
        EXPECT_EQ(steps[i], 0.0);
    int changes = 0;
    for (int i = 1; i < kFftSize; ++i) {
        if (i % 25 != 0)
            ASSERT_EQ(steps[i], steps[i - 1]) << i;
        else
            changes += steps[i] != steps[i - 1];
    }
    EXPECT_EQ(changes, 163);
}

// Index i of the 4096 stands for x = i / 4096. Index 409 is about 0.09985 and index 410 about
// 0.1001, either side of Brick-Breaker's edge. Index 1024 is a quarter cycle, where the sine is 1.
TEST(BuiltInWaveTables, FormulasAtTellingPoints)
{
    BuiltInWaveTables tables;
    tables.Fill();
    const auto at = [&](int w, int i) { return tables.ForWaveform(w)[i]; };
    EXPECT_NEAR(at(0, 1024), 1.0, 1e-15); // Sine
    EXPECT_EQ(at(23, 409), 0.0);          // Brick-Breaker, x just below 0.1
    EXPECT_EQ(at(23, 410), 1.0);
    EXPECT_EQ(at(23, 2500), -1.0);
    EXPECT_EQ(at(17, 2048), 4.0); // S-Receptor clamped at tan(pi/2)
    EXPECT_EQ(at(18, 1024), 4.0); // D-Receptor
    EXPECT_NEAR(at(14, 1536), -std::sin(1.5 * Vorelan::kPi) * 0.5 * (1 + std::sqrt(0.5)), 1e-12);
    EXPECT_NEAR(at(20, 512), 0.5 * BuiltInWaveTables::Tri(0.25), 1e-15); // Shikoku, half height
    EXPECT_NEAR(at(22, 0), 0.7, 1e-15);                                  // Synapsis
    EXPECT_NEAR(at(22, 2048), -0.7, 1e-15);
    // ForWaveform gives null for a shape made by rule (Triangle) and for a user slot.
    EXPECT_EQ(tables.ForWaveform(5), nullptr);
    EXPECT_EQ(tables.ForWaveform(25), nullptr);
}

TEST(WaveformProvider, InitNormalisesTheNamedTablesOnly)
{
    const WaveformProvider& provider = Plain();
    // Each of these built-in tables must reach exactly the scaled peak after Init.
    for (int w : {10, 11, 12, 13, 15, 17, 18, 19, 20, 21, 22, 24})
        EXPECT_NEAR(Peak(provider.SourceTable(w)), kBuiltInPeak, 1e-12) << w;
    BuiltInWaveTables raw;
    raw.Fill();
    // Compared for exact equality against a fresh Fill, so Init must leave these four tables
    // untouched.
    for (int w : {0, 14, 16, 23}) // Sine, Wave-Scape, Wave-Vibe, Brick-Breaker: unscaled
        EXPECT_TRUE(
            std::equal(raw.ForWaveform(w), raw.ForWaveform(w) + kFftSize, provider.SourceTable(w)))
            << w;
    // With no user files, slots 1-13 carry the user peak and slots 14-16 keep the 0.99 of their
    // default waves.
    for (int slot = 1; slot <= 16; ++slot)
        EXPECT_NEAR(Peak(provider.SourceTable(24 + slot)), slot <= 13 ? kUserPeak : 0.99, 1e-12);
}

TEST(WaveformProvider, DefaultUserWavesAreDistinctSmoothCycles)
{
    std::vector<std::vector<double>> waves;
    for (int slot = 1; slot <= 16; ++slot) {
        std::vector<double> wave(kFftSize);
        Vorelan::DefaultUserWave(slot, wave.data());
        double largestStep = 0.0;
        // The step from sample 4095 wraps to sample 0, so a jump across the end of the cycle is
        // counted too.
        for (int i = 0; i < kFftSize; ++i) {
            ASSERT_TRUE(std::isfinite(wave[i]));
            largestStep = std::max(largestStep, std::fabs(wave[(i + 1) % kFftSize] - wave[i]));
        }
        EXPECT_NEAR(Peak(wave.data()), 0.99, 1e-12) << slot;
        // No jump, not even across the end of the cycle: the tables stay sweet when played low.
        EXPECT_LT(largestStep, 0.1) << slot;
        // Every new slot must differ from each earlier one by more than 0.05 somewhere.
        for (const auto& other : waves) {
            double difference = 0.0;
            for (int i = 0; i < kFftSize; ++i)
                difference = std::max(difference, std::fabs(other[i] - wave[i]));
            EXPECT_GT(difference, 0.05) << slot;
        }
        waves.push_back(wave);
    }
    // Slot 17 is outside 1-16. The buffer starts at 1.0, so a peak of 0 proves every sample was
    // written with zero.
    std::vector<double> silent(kFftSize, 1.0);
    Vorelan::DefaultUserWave(17, silent.data());
    EXPECT_EQ(Peak(silent.data()), 0.0);
}

TEST(WaveformProvider, OscillatorsExistForTableWaveformsOnly)
{
    const WaveformProvider& provider = Plain();
    for (int w = 0; w < Vorelan::kWaveformCount; ++w) {
        // Sawtooth, OctPulse, WhiteNoize and PinkNoize get no bands; every other waveform must
        // have at least one.
        const bool none = w == 1 || w == 4 || w == 8 || w == 9;
        EXPECT_EQ(provider.Oscillator(w)->count == 0, none) << Vorelan::WaveformName(w);
    }
    EXPECT_EQ(provider.Oscillator(0)->count, 1);
    // Out-of-range numbers clamp to the nearest end rather than giving null.
    EXPECT_EQ(provider.Oscillator(-5), provider.Oscillator(0));
    EXPECT_EQ(provider.Oscillator(99), provider.Oscillator(40));
    // Pulse: odd partials up to 2047 survive, 11 bands.
    EXPECT_EQ(provider.Oscillator(2)->count, 11);
}

TEST(WaveformProvider, WaveformTextHas4096FixedNumbers)
{
    const WaveformProvider& provider = Plain();
    const std::vector<std::string> sine = Split(provider.WaveformToText(0.0));
    // Sine's table is exact at the quarter points: index 1024 prints as 1 and index 3072 as -1.
    ASSERT_EQ(sine.size(), 4096u);
    EXPECT_EQ(sine[0], "0.0000000000");
    EXPECT_EQ(sine[1024], "1.0000000000");
    EXPECT_EQ(sine[3072], "-1.0000000000");
    // The text begins with its first number, with no leading separator.
    EXPECT_EQ(provider.WaveformToText(0.0).rfind("0.0000000000,", 0), 0u);

    // 9 / 40 selects waveform 9 under WaveformFromValue.
    for (const std::string& field : Split(provider.WaveformToText(9.0 / 40)))
        ASSERT_EQ(field, "0.0000000000"); // PinkNoize: no table

    // A table waveform gives its fullest band; QuadPulse its recentred PolyBLEP shape.
    const std::vector<std::string> noize = Split(provider.WaveformToText(10.0 / 40));
    // tables[0] is the band with the most partials, the one the text is expected to print.
    const double* band = provider.Oscillator(10)->tables[0].samples.get();
    for (int i : {0, 1, 777, 4095})
        EXPECT_EQ(noize[i], crt::FormatFixed(band[i], 10)) << i;
    const std::vector<std::string> quad = Split(provider.WaveformToText(3.0 / 40));
    EXPECT_EQ(quad[512], "1.0000000000");
    EXPECT_EQ(quad[2048], "-1.0000000000");

    // White noise is drawn anew on each call, so only its range is checked. value_or(99.0) turns
    // an unparsable field into a range failure.
    for (const std::string& field : Split(provider.WaveformToText(8.0 / 40))) {
        const double v = crt::ParseFiniteNumber(field).value_or(99.0);
        ASSERT_GE(v, -1.0);
        ASSERT_LT(v, 1.0);
    }
}

TEST(WaveformProvider, PreviewsStayInTheirTablesWhateverThePhase)
{
    const WaveformProvider& provider = Plain();
    double out[WaveformProvider::kPreviewLength];
    provider.RenderPreview(0.0, 0.0, out);
    for (int i = 0; i < WaveformProvider::kPreviewLength; ++i)
        EXPECT_NEAR(out[i], std::sin(Vorelan::kTwoPi * i / 105.0), 1e-12);

    // A start phase of 0.25 begins a table cycle a quarter in.
    provider.RenderPreview(16.0 / 40, 0.25, out);
    // 16 / 40 selects waveform 16, and a quarter of 4096 is index 1024.
    EXPECT_EQ(out[0], provider.Oscillator(16)->tables[0].samples[1024]);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Every mix of value and offset must give finite samples within [-1, 1]. That includes NaN,
    // out-of-range values, negative offsets, offsets just below 1 and NaN offsets.
    for (double v : {0.0, 0.125, 0.2, 0.225, 0.25, 0.6, 1.0, nan, -1.0, 2.0})
        for (double offset : {-0.5, 0.49999999999999994 - 1.0, -1e-17, 0.99999999999999, nan}) {
            // Filling with NaN first makes any sample the preview leaves unwritten fail the check.
            std::fill(std::begin(out), std::end(out), nan);
            provider.RenderPreview(v, offset, out);
            for (double value : out)
                ASSERT_TRUE(std::isfinite(value) && std::fabs(value) <= 1.0) << v << " " << offset;
        }
}

TEST_F(UserWaves, GoodFilesFillTheirSlotsAndAreNormalised)
{
    // Two samples stretch to 4096 values, from 0.25 down towards -0.5 over the first 2048, then a
    // hold at -0.5. The peak is 0.5, so each value is scaled by kUserPeak / 0.5.
    WriteDoubles(1, {0.25, -0.5}); // 16 bytes: ramp over the first half, then hold
    // 5000 doubles are 40000 bytes, over 32768, so only the first 4096 count. The tripled
    // amplitude after index 4096 would change the peak if it were read.
    std::vector<double> long40000(5000);
    for (int i = 0; i < 5000; ++i)
        long40000[i] = std::sin(0.01 * i) * (i < kFftSize ? 0.5 : 3.0);
    WriteDoubles(2, long40000);
    // A single sample of 0.3 fills the table, and scaling it to the peak makes every value
    // kUserPeak.
    WriteDoubles(3, {0.3});         // 8 bytes: a constant
    // Slot 11 is beyond the ten files read, so it keeps its default.
    WriteDoubles(11, {0.25, -0.5}); // not a loadable slot
    WaveformProvider provider(base);
    provider.Init();

    std::vector<double> ramp(kFftSize);
    for (int i = 0; i < kFftSize; ++i) {
        const double v = i < 2048 ? 0.25 + (-0.75) * i / 2048.0 : -0.5;
        ramp[i] = v / 0.5 * kUserPeak;
    }
    ExpectTable(provider, 1, ramp, "16 bytes");

    std::vector<double> first(long40000.begin(), long40000.begin() + kFftSize);
    const double sourcePeak = Peak(first.data());
    for (double& v : first)
        v = v / sourcePeak * kUserPeak;
    ExpectTable(provider, 2, first, "40000 bytes");

    ExpectTable(provider, 3, std::vector<double>(kFftSize, kUserPeak), "8 bytes");
    ExpectTable(provider, 11, DefaultAfterInit(11), "user11.raw");
    for (int slot = 4; slot <= 16; ++slot)
        ExpectTable(provider, slot, DefaultAfterInit(slot), "no file");
}

TEST_F(UserWaves, EveryBadFileLeavesTheDefaultWave)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // slot 1: missing
    WriteBytes(2, 0);                                           // empty
    WriteBytes(3, 7);                                           // shorter than one sample
    std::filesystem::create_directory(folder + FileName(4));    // a folder
    // No writer ever opens this FIFO, so a reader that opened it before checking its type could
    // hang the test.
    ASSERT_EQ(mkfifo((folder + FileName(5)).c_str(), 0600), 0); // a pipe nobody writes
    {
        // Seeking to the cap and writing one byte makes the file one byte longer than
        // kMaxRawWaveBytes.
        std::ofstream huge(folder + FileName(6), std::ios::binary);
        huge.seekp(WaveformProvider::kMaxRawWaveBytes);
        huge.put('\0');
    }
    WriteDoubles(7, {0.1, nan, 0.2});
    std::vector<double> withInfinity(kFftSize, 0.5);
    withInfinity[4000] = -inf;
    WriteDoubles(8, withInfinity);
    // The link resolves to a character device, which is not a regular file.
    std::filesystem::create_symlink("/dev/zero", folder + FileName(9)); // a device
    WriteDoubles(10, std::vector<double>(kFftSize, 0.75));
    // Permission bits do not stop root, so the unreadable case is set up and checked only for
    // other users. Under root, slot 10 loads and is left out of the checks.
    const bool canLockOut = geteuid() != 0;
    if (canLockOut)
        std::filesystem::permissions(folder + FileName(10), std::filesystem::perms::none);

    WaveformProvider provider(base);
    provider.Init();
    const char* kinds[] = {"missing", "empty", "7 bytes",  "folder", "pipe",
                           "huge",    "NaN",   "infinity", "device", "unreadable"};
    for (int slot = 1; slot <= (canLockOut ? 10 : 9); ++slot)
        ExpectTable(provider, slot, DefaultAfterInit(slot), kinds[slot - 1]);

    // The reader reports the refusal and leaves the table as it was.
    std::vector<double> table(kFftSize, 0.125);
    // Slot 1 (missing) and slot 10 (permissions) are not retried here. Every other bad file must
    // return false and leave the 0.125 fill in place.
    for (int k : {2, 3, 4, 5, 6, 7, 8, 9}) {
        EXPECT_FALSE(provider.LoadRawWave(folder + FileName(k), table.data())) << kinds[k - 1];
        ASSERT_EQ(Peak(table.data()), 0.125);
        ASSERT_EQ(table[0], 0.125);
    }
}

// The cap is inclusive. Writing one byte at kMaxRawWaveBytes - 1 makes the file exactly the cap.
// That is more than 32768 bytes, so the first 4096 doubles are taken, and the gap after the first
// reads back as zeros.
TEST_F(UserWaves, AFileOfTheCapIsStillRead)
{
    {
        std::ofstream capped(folder + FileName(1), std::ios::binary);
        const double v = 0.5;
        capped.write(reinterpret_cast<const char*>(&v), sizeof v);
        capped.seekp(WaveformProvider::kMaxRawWaveBytes - 1);
        capped.put('\0');
    }
    std::vector<double> table(kFftSize, 9.0);
    WaveformProvider provider(base);
    EXPECT_TRUE(provider.LoadRawWave(folder + FileName(1), table.data()));
    EXPECT_EQ(table[0], 0.5);
    EXPECT_EQ(table[1], 0.0);
}

TEST(WaveformProvider, DefaultFolderFollowsXdgDataHome)
{
    // The values are copied into strings before setenv runs, since setenv may invalidate the
    // pointers getenv returned.
    const char* savedData = std::getenv("XDG_DATA_HOME");
    const char* savedHome = std::getenv("HOME");
    const std::string data = savedData ? savedData : "";
    const std::string home = savedHome ? savedHome : "";

    setenv("XDG_DATA_HOME", "/srv/data", 1);
    EXPECT_EQ(WaveformProvider::DefaultBaseFolder(), "/srv/data/GroxWenlo");
    // A relative XDG_DATA_HOME is passed over in favour of HOME, just as an unset one is.
    setenv("XDG_DATA_HOME", "relative/data", 1);
    setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(WaveformProvider::DefaultBaseFolder(), "/home/someone/.local/share/GroxWenlo");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(WaveformProvider::DefaultBaseFolder(), "/home/someone/.local/share/GroxWenlo");

    // Puts each variable back, or removes it if it was unset before the test.
    savedData ? setenv("XDG_DATA_HOME", data.c_str(), 1) : unsetenv("XDG_DATA_HOME");
    savedHome ? setenv("HOME", home.c_str(), 1) : unsetenv("HOME");
}
