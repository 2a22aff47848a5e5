// A program sounds the same at every sample rate: its octave-band spectrum and its envelope at
// 48, 96 and 192 kHz match those at 44.1 kHz within stated tolerances.

#include "plugin/GroxWenlo.h"
#include "tests/render/RenderMeasure.h"
#include "tools/render/OfflineRender.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using render_measure::ToDb;

constexpr int kBands = 10; // octaves centred on 31.25 Hz .. 16 kHz (11.3 to 22.6 kHz)

// Mean-square power of the mono sum in each octave band between start and end (seconds), in dB.
// The top octave is cut at 20 kHz, where 44.1 kHz still has room.
std::vector<double> OctaveBandsDb(const tools::RenderResult& r, double rate, double start = 0.0,
                                  double end = 1e9)
{
    const std::vector<double> mono = render_measure::MonoBetween(r, rate, start, end);
    const size_t length = mono.size();
    // Zero-padded to at least 0.25 s, so that short windows fall into the bands alike at every
    // rate.
    size_t n = 1;
    while (n < std::max(length, static_cast<size_t>(0.25 * rate)))
        n <<= 1;
    std::vector<std::complex<double>> x(n);
    std::copy(mono.begin(), mono.end(), x.begin());
    render_measure::Fft(x);
    // Each bin stands for the stretch of width binHz around it and is shared between the bands
    // that stretch overlaps. A whole bin falls into one band or the next by where its centre lies,
    // and the bins lie elsewhere at every rate: a tone near a band edge (a kick's 44 Hz tail
    // against the 44.2 Hz edge) would move a few dB from one band to the next with the rate alone.
    const double binHz = rate / static_cast<double>(n);
    const double scale = 2.0 / (static_cast<double>(n) * static_cast<double>(length));
    std::vector<double> bands(kBands, 0.0);
    for (size_t k = 1; k < n / 2; ++k) {
        const double low = (static_cast<double>(k) - 0.5) * binHz;
        const double high = std::min(low + binHz, 20000.0);
        if (low >= 20000.0)
            break;
        const double power = scale * std::norm(x[k]);
        double edgeLow = 31.25 / std::sqrt(2.0); // lower edge of band b
        for (int b = 0; b < kBands; ++b, edgeLow *= 2.0) {
            const double overlap = std::min(high, 2.0 * edgeLow) - std::max(low, edgeLow);
            if (overlap > 0.0)
                bands[static_cast<size_t>(b)] += power * overlap / binHz;
        }
    }
    for (double& b : bands)
        b = 10.0 * std::log10(b + 1e-30);
    return bands;
}

// RMS of the mono sum per 10 ms window, in dB.
std::vector<double> EnvelopeDb(const tools::RenderResult& r, double rate)
{
    const auto window = static_cast<size_t>(0.01 * rate);
    std::vector<double> env;
    for (size_t start = 0; start + window <= r.left.size(); start += window) {
        double sum = 0.0;
        for (size_t i = start; i < start + window; ++i) {
            const double m = 0.5 * (r.left[i] + r.right[i]);
            sum += m * m;
        }
        env.push_back(ToDb(std::sqrt(sum / static_cast<double>(window))));
    }
    return env;
}

tools::RenderResult Render(int program, double rate, double noteSeconds, double seconds)
{
    GroxWenlo plug;
    EXPECT_TRUE(plug.RecallPreset(program));
    tools::RenderSettings settings;
    settings.sampleRate = rate;
    settings.seconds = seconds;
    std::vector<tools::TimedMidiMessage> messages;
    tools::AddNote(messages, 48, 0.0, noteSeconds);
    return tools::RenderOffline(plug, settings, messages);
}

// Programs of every family: kicks and drums, hi-hat and snare noise, a driven bass, a bass through
// a resonant filter, a pad with a long release.
TEST(SampleRateSound, SpectrumAndEnvelopeMatch44100)
{
    // Octave bands within 20 dB of the loudest (further down, the clipping stages' aliasing at
    // 44.1 kHz shows, which higher rates do not have).
    constexpr double kBandToleranceDb = 3.0;
    constexpr double kEnvelopeToleranceDb = 3.0; // windows within 50 dB of the loudest
    struct Case {
        int program;
        double note, seconds;
    };
    const Case cases[] = {{0, 0.2, 0.6},  {4, 0.2, 0.6},  {18, 0.2, 0.6}, {64, 0.2, 0.6},
                          {66, 0.2, 0.6}, {72, 0.5, 1.0}, {94, 0.5, 3.0}, {127, 0.5, 1.0}};
    for (const Case& c : cases) {
        const tools::RenderResult reference = Render(c.program, 44100.0, c.note, c.seconds);
        const std::vector<double> refBands = OctaveBandsDb(reference, 44100.0);
        const std::vector<double> refEnv = EnvelopeDb(reference, 44100.0);
        const double loudestBand = *std::max_element(refBands.begin(), refBands.end());
        const double loudestWindow = *std::max_element(refEnv.begin(), refEnv.end());
        for (double rate : {48000.0, 96000.0, 192000.0}) {
            SCOPED_TRACE("program " + std::to_string(c.program) + " at " + std::to_string(rate));
            const tools::RenderResult r = Render(c.program, rate, c.note, c.seconds);
            const std::vector<double> bands = OctaveBandsDb(r, rate);
            const std::vector<double> env = EnvelopeDb(r, rate);
            // The top octave reaches past 22.05 kHz, where 44.1 kHz has no room: compared up to
            // the 8 kHz octave.
            double worstBand = 0.0;
            int worstBandIndex = -1;
            for (int b = 0; b < kBands - 1; ++b)
                if (refBands[b] > loudestBand - 20.0 &&
                    std::abs(bands[b] - refBands[b]) > worstBand) {
                    worstBand = std::abs(bands[b] - refBands[b]);
                    worstBandIndex = b;
                }
            double worstWindow = 0.0;
            for (size_t w = 0; w < std::min(env.size(), refEnv.size()); ++w)
                if (refEnv[w] > loudestWindow - 50.0)
                    worstWindow = std::max(worstWindow, std::abs(env[w] - refEnv[w]));
            std::printf(
                "program %3d at %6.0f Hz: worst octave band %5.1f dB (%5.0f Hz), worst 10 ms "
                "window %5.1f dB\n",
                c.program, rate, worstBand, 31.25 * std::pow(2.0, worstBandIndex), worstWindow);
            EXPECT_LT(worstBand, kBandToleranceDb);
            EXPECT_LT(worstWindow, kEnvelopeToleranceDb);
        }
    }
}

// The largest difference, in dB, between two band lists over the bands of the reference within
// floorDb of its loudest, from band `first` up; its band index in `where`.
double WorstBandDifference(const std::vector<double>& reference, const std::vector<double>& bands,
                           double floorDb, int first, int& where)
{
    const double loudest = *std::max_element(reference.begin() + first, reference.end());
    double worst = 0.0;
    where = -1;
    for (int b = first; b < kBands; ++b)
        if (reference[b] > loudest - floorDb && std::abs(bands[b] - reference[b]) > worst) {
            worst = std::abs(bands[b] - reference[b]);
            where = b;
        }
    return worst;
}

// The largest difference, in dB, between two 10 ms envelopes over the windows within floorDb of
// the reference's loudest.
double WorstWindowDifference(const std::vector<double>& reference, const std::vector<double>& env,
                             double floorDb)
{
    const double loudest = *std::max_element(reference.begin(), reference.end());
    double worst = 0.0;
    for (size_t w = 0; w < std::min(env.size(), reference.size()); ++w)
        if (reference[w] > loudest - floorDb)
            worst = std::max(worst, std::abs(env[w] - reference[w]));
    return worst;
}

tools::RenderResult RenderKind(GroxWenlo& plug, render_measure::Kind kind, double rate)
{
    using render_measure::Kind;
    tools::RenderSettings settings;
    settings.sampleRate = rate;
    settings.seconds = 0.1; // the recalled program's smoothed values settle first
    tools::RenderOffline(plug, settings, {});
    std::vector<tools::TimedMidiMessage> messages;
    const double note = kind == Kind::kHit ? 0.2 : kind == Kind::kEffect ? 1.5 : 0.5;
    settings.seconds = kind == Kind::kHit ? 0.6 : kind == Kind::kNote ? 1.0 : 2.0;
    tools::AddNote(messages, 48, 0.0, note);
    return tools::RenderOffline(plug, settings, messages);
}

// Programs whose spectrum still differs, each for a reason of its own (the list only ever
// shrinks); their 10 ms envelopes match like every other program's:
// - kicks whose first 5 ms differ by 3 to 4 dB in the top octaves, all by their distortion's
//   aliasing at 44.1 kHz (each within 2 dB with the distortion off): 25, 37, 48, 54.
constexpr int kRatesLeft[] = {25, 37, 48, 54};

// Every factory program at 48, 96 and 192 kHz against 44.1 kHz: octave bands up to 16 kHz
// within 40 dB of the loudest, 10 ms windows within 40 dB of the loudest, and for drums the bands
// from 1 kHz up of the first 5 ms, where the click layer sits.
TEST(SampleRateSoundBank, EveryProgramMatches44100AtEveryRate)
{
    constexpr double kToleranceDb = 3.0;
    constexpr double kFloorDb = 40.0;
    constexpr int kFirstAttackBand = 5; // the 1 kHz octave
    GroxWenlo plug;
    for (int n = 0; n < GroxWenlo::kPresetCount; ++n) {
        const render_measure::Kind kind = render_measure::KindOf(n);
        const bool hit = kind == render_measure::Kind::kHit;
        ASSERT_TRUE(plug.RecallPreset(n));
        const tools::RenderResult reference = RenderKind(plug, kind, 44100.0);
        const std::vector<double> refBands = OctaveBandsDb(reference, 44100.0);
        const std::vector<double> refAttack = OctaveBandsDb(reference, 44100.0, 0.0, 0.005);
        const std::vector<double> refEnv = EnvelopeDb(reference, 44100.0);
        for (double rate : {48000.0, 96000.0, 192000.0}) {
            SCOPED_TRACE("program " + std::to_string(n) + " at " + std::to_string(rate));
            ASSERT_TRUE(plug.RecallPreset(n));
            const tools::RenderResult r = RenderKind(plug, kind, rate);
            int band = -1;
            int attackBand = -1;
            const double worstBand =
                WorstBandDifference(refBands, OctaveBandsDb(r, rate), kFloorDb, 0, band);
            const double worstAttack =
                hit ? WorstBandDifference(refAttack, OctaveBandsDb(r, rate, 0.0, 0.005), kFloorDb,
                                          kFirstAttackBand, attackBand)
                    : 0.0;
            const double worstWindow = WorstWindowDifference(refEnv, EnvelopeDb(r, rate), kFloorDb);
            std::printf("program %3d rate %6.0f band %5.1f dB at %5.0f Hz, first 5 ms %5.1f dB at "
                        "%5.0f Hz, window %5.1f dB\n",
                        n, rate, worstBand, 31.25 * std::pow(2.0, band), worstAttack,
                        31.25 * std::pow(2.0, attackBand), worstWindow);
            EXPECT_LT(worstWindow, kToleranceDb);
            if (std::find(std::begin(kRatesLeft), std::end(kRatesLeft), n) != std::end(kRatesLeft))
                continue;
            EXPECT_LT(worstBand, kToleranceDb);
            EXPECT_LT(worstAttack, kToleranceDb);
        }
    }
}

} // namespace
