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

constexpr double kPi = 3.14159265358979323846;

// In-place radix-2 FFT; the size is a power of two.
void Fft(std::vector<std::complex<double>>& a)
{
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> step = std::polar(1.0, -2.0 * kPi / static_cast<double>(len));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> w = 1.0;
            for (size_t k = 0; k < len / 2; ++k) {
                const std::complex<double> u = a[i + k];
                const std::complex<double> v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
}

constexpr int kBands = 10; // octaves centred on 31.25 Hz .. 16 kHz (11.3 to 22.6 kHz)

// Mean-square power of the mono sum in each octave band, in dB.
std::vector<double> OctaveBandsDb(const tools::RenderResult& r, double rate)
{
    const size_t length = r.left.size();
    size_t n = 1;
    while (n < length)
        n <<= 1;
    std::vector<std::complex<double>> x(n);
    for (size_t i = 0; i < length; ++i)
        x[i] = 0.5 * (r.left[i] + r.right[i]);
    Fft(x);
    std::vector<double> bands(kBands, 0.0);
    for (size_t k = 1; k < n / 2; ++k) {
        const double hz = static_cast<double>(k) * rate / static_cast<double>(n);
        const double octave = std::log2(hz / 31.25);
        const int band = static_cast<int>(std::floor(octave + 0.5));
        if (band >= 0 && band < kBands)
            bands[static_cast<size_t>(band)] +=
                2.0 * std::norm(x[k]) / (static_cast<double>(n) * static_cast<double>(length));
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

} // namespace
