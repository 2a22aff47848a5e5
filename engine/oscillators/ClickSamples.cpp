#include "engine/oscillators/ClickSamples.h"

#include "engine/core/Phase.h"
#include "engine/oscillators/MultiSampler.h"
#include "platform/crt/CrtRandom.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Vorelan {

namespace {

// One click: a sine whose frequency glides exponentially from toneStartHz towards toneEndHz,
// with optional inharmonic partials, plus a burst of band-limited white noise. Both parts decay
// exponentially from the first sample; the last quarter fades out with a half cosine.
struct Recipe {
    double toneStartHz;     // frequency at the first sample
    double toneEndHz;       // frequency the glide approaches
    double glideSeconds;    // time constant of the glide
    double toneSeconds;     // time constant of the tone's decay
    double toneLevel;       // before normalising
    double partialRatio[3]; // frequencies of further partials, multiples of the tone (0: none)
    double partialLevel[3]; // their levels relative to the tone
    double noiseSeconds;    // time constant of the noise burst's decay
    double noiseLevel;      // before normalising
    double noiseHighHz;     // one-pole high-pass corner of the noise (0: none)
    double noiseLowHz;      // one-pole low-pass corner of the noise (0: none)
};

// Positions 1..9, growing longer and lower: each peaks on its first samples, where the tone's
// crest and the noise burst coincide.
constexpr std::array<Recipe, ClickSamples::kCount> kRecipes = {{
    // 1: bright tick
    {4200, 3600, 0.002, 0.0012, 0.6, {0, 0, 0}, {0, 0, 0}, 0.001, 1.0, 2500, 0},
    // 2: hard beater
    {2400, 1200, 0.003, 0.0045, 1.0, {2.31, 0, 0}, {0.25, 0, 0}, 0.0015, 0.6, 1500, 0},
    // 3: wood block
    {1100, 850, 0.004, 0.0075, 1.0, {2.71, 4.13, 0}, {0.35, 0.15, 0}, 0.001, 0.3, 800, 9000},
    // 4: snap, a band of noise
    {1800, 1600, 0.005, 0.003, 0.2, {0, 0, 0}, {0, 0, 0}, 0.005, 1.0, 1200, 5000},
    // 5: tok, a fast downward blip
    {1800, 320, 0.004, 0.010, 1.0, {0, 0, 0}, {0, 0, 0}, 0.001, 0.4, 1000, 0},
    // 6: thump
    {900, 140, 0.008, 0.022, 1.0, {0, 0, 0}, {0, 0, 0}, 0.002, 0.5, 300, 7000},
    // 7: metallic ping
    {1500, 1480, 0.010, 0.012, 1.0, {1.593, 2.135, 2.667}, {0.7, 0.5, 0.35}, 0.001, 0.3, 2000, 0},
    // 8: punch
    {600, 90, 0.010, 0.030, 1.0, {0, 0, 0}, {0, 0, 0}, 0.0025, 0.6, 200, 6000},
    // 9: deep knock
    {400, 55, 0.015, 0.045, 1.0, {0, 0, 0}, {0, 0, 0}, 0.003, 0.35, 100, 3000},
}};

// Each click's noise draws from a generator of its own, seeded 1900 + position.
constexpr uint32_t kNoiseSeedBase = 1900;

// Fraction of the length over which the tail fades to 0.
constexpr double kFadeFraction = 0.25;

double OnePoleCoefficient(double cornerHz) noexcept
{
    return 1.0 - std::exp(-kTwoPi * cornerHz / ClickSamples::kRate);
}

std::vector<double> Synthesise(int position)
{
    const Recipe& r = kRecipes[position - 1];
    const int32_t length = ClickSamples::kLengths[position - 1];
    std::vector<double> out(static_cast<size_t>(length));

    crt::CrtRandom random(kNoiseSeedBase + static_cast<uint32_t>(position));
    const double highCoef = r.noiseHighHz > 0.0 ? OnePoleCoefficient(r.noiseHighHz) : 0.0;
    const double lowCoef = r.noiseLowHz > 0.0 ? OnePoleCoefficient(r.noiseLowHz) : 1.0;
    double highState = 0.0; // low-pass state whose difference to the input is the high-pass
    double lowState = 0.0;

    const double dt = 1.0 / ClickSamples::kRate;
    double phase = 0.0; // cycles of the fundamental
    std::array<double, 3> partialPhase{};
    const int32_t fadeStart = length - static_cast<int32_t>(length * kFadeFraction);

    for (int32_t i = 0; i < length; ++i) {
        const double t = i * dt;
        const double hz =
            r.toneEndHz + (r.toneStartHz - r.toneEndHz) * std::exp(-t / r.glideSeconds);
        // A cosine starts the tone at its crest: the first sample is the click's edge.
        double tone = std::cos(kTwoPi * phase);
        for (int k = 0; k < 3; ++k) {
            if (r.partialRatio[k] <= 0.0)
                continue;
            tone += r.partialLevel[k] * std::sin(kTwoPi * partialPhase[k]);
            partialPhase[k] = WrapPhase(partialPhase[k] + hz * r.partialRatio[k] * dt);
        }
        phase = WrapPhase(phase + hz * dt);

        double noise = crt::WhiteNoise(random);
        highState += highCoef * (noise - highState);
        noise -= highState;
        lowState += lowCoef * (noise - lowState);
        noise = lowState;

        double value = r.toneLevel * tone * std::exp(-t / r.toneSeconds) +
                       r.noiseLevel * noise * std::exp(-t / r.noiseSeconds);
        if (i >= fadeStart) {
            const double u = double(i - fadeStart) / double(length - 1 - fadeStart);
            value *= 0.5 * (1.0 + std::cos(kPi * u));
        }
        out[i] = value;
    }
    out[length - 1] = 0.0;

    double peak = 0.0;
    for (double v : out)
        peak = std::max(peak, std::fabs(v));
    if (peak > 0.0) {
        // Division (not multiplication by 1 / peak) makes the peak sample exactly +-1.
        for (double& v : out)
            v /= peak;
    }
    return out;
}

} // namespace

const std::vector<double>& ClickSamples::Get(int position)
{
    static const std::array<std::vector<double>, kCount> clicks = [] {
        std::array<std::vector<double>, kCount> built;
        for (int p = 1; p <= kCount; ++p)
            built[p - 1] = Synthesise(p);
        return built;
    }();
    return clicks[std::clamp(position, 1, kCount) - 1];
}

void ClickSamples::AppendTo(MultiSampler& layer)
{
    for (int p = 1; p <= kCount; ++p) {
        const std::vector<double>& click = Get(p);
        layer.AppendBuffer(click.data(), static_cast<int32_t>(click.size()), kRate);
    }
}

} // namespace Vorelan
