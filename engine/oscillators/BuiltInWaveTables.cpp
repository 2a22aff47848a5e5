/*
 * Synthesises the built-in single-cycle waves. The constructor allocates every slot, and
 * ForWaveform maps Sine to slot 0 and Noize through GeoChirp to the slots from 1 on. Fill computes
 * all the waves together in one pass over the 4096 positions, drawing from one generator seeded
 * with kTableSeed, so the order of the draws inside that pass decides every noise table: moving
 * one draw shifts every later one.
 */
#include "engine/oscillators/BuiltInWaveTables.h"
#include "engine/oscillators/WaveformNumber.h"

#include "engine/core/Fft4096.h"
#include "engine/core/Phase.h"
#include "platform/crt/CrtRandom.h"

#include <algorithm>
#include <cmath>

namespace Vorelan {

namespace {

constexpr uint32_t kTableSeed = 1800;

// Gives the fractional part in [0, 1), also for negative values: Frac(-0.25) is 0.75.
double Frac(double v) noexcept
{
    return v - std::floor(v);
}

// Signed draw with 14 bits, (-1 .. +1).
double Draw14(crt::CrtRandom& random) noexcept
{
    return ((random.Next() & 0x3FFF) - 8192) / 8192.0;
}

// Signed draw with 8 bits, [-1 .. +1).
double Draw8(crt::CrtRandom& random) noexcept
{
    return ((random.Next() & 0xFF) - 128) / 128.0;
}

} // namespace

BuiltInWaveTables::BuiltInWaveTables()
{
    for (auto& table : tables)
        table = std::make_unique<double[]>(kFftSize); // value-initialised: zeros
}

double* BuiltInWaveTables::ForWaveform(int waveform) noexcept
{
    if (waveform == kSine)
        return tables[0].get();
    if (waveform >= kNoize && waveform <= kGeoChirp)
        return tables[waveform - kNoize + 1].get();
    return nullptr;
}

const double* BuiltInWaveTables::ForWaveform(int waveform) const noexcept
{
    // Shares the one lookup; the non-const overload only reads the table pointers.
    return const_cast<BuiltInWaveTables*>(this)->ForWaveform(waveform);
}

// Values at the corners: u = 0.25 gives 1, 0.5 gives 0 and 0.75 gives -1.
double BuiltInWaveTables::Tri(double u) noexcept
{
    if (u < 0.25)
        return 4.0 * u;
    if (u < 0.75)
        return 2.0 - 4.0 * u;
    return 4.0 * (u - 1.0);
}

void BuiltInWaveTables::Fill() noexcept
{
    crt::CrtRandom random(kTableSeed);
    // Indexed by waveform number; numbers without a table stay null and are never written below.
    double* t[kGeoChirp + 1] = {};
    for (int w = 0; w <= kGeoChirp; ++w)
        t[w] = ForWaveform(w);

    // Held random values of the low-Q noises, renewed every 75, 50, 25 and 100 samples.
    double h75 = 0.0;
    double h50 = 0.0;
    double h25 = 0.0;
    [[maybe_unused]] double h100 = 0.0; // feeds nothing; its draw keeps the sequence

    for (int i = 0; i < kFftSize; ++i) {
        const double x = static_cast<double>(i) / kFftSize;
        // s is non-negative over the cycle and s2 vanishes at both ends, so any wave multiplied by
        // it starts and ends at 0.
        const double s = std::sin(kPi * x);
        const double s2 = s * s;
        const double q = i < kFftSize / 2 ? 1.0 : -1.0;
        const double tri = Tri(x);

        t[kSine][i] = std::sin(kTwoPi * x);
        t[kBrickBreaker][i] = (x >= 0.1 && x < 0.3) ? 1.0 : (x >= 0.6 && x < 0.7) ? -1.0 : 0.0;
        t[kWaveScape][i] = -std::sin(4.0 * kPi * x) * s2;
        t[kWaveVibe][i] = std::sin(8.0 * kPi * x) * s2;

        double v = std::sin(kTwoPi * x);
        // Where the sine passes 0.5 in either direction, the triangle pulls it back; at x = 0.25
        // both are 1, and at x = 0.75 both are -1, so v is 0 at each.
        if (v > 0.5)
            v = v - tri;
        else if (v < -0.5)
            v = std::fabs(tri) + v;
        const double pyrokinesis = -v * s;
        t[kPyrokinesis][i] = pyrokinesis;

        // Clamping to +-4 bounds the poles of tan, which lie at x = 0.5 for SReceptor and at 0.25
        // and 0.75 for DReceptor.
        t[kSReceptor][i] = std::clamp(std::tan(kPi * x), -4.0, 4.0);
        t[kDReceptor][i] = std::clamp(std::tan(kTwoPi * x), -4.0, 4.0);

        t[kShikoku][i] =
            (x < 0.25 || x >= 0.75) ? 0.5 * Tri(Frac(2.0 * x)) : Tri(Frac(2.0 * (x - 0.25)));

        t[kKic8462852][i] = (x < 0.5 ? std::clamp(4.4 * std::sin(4.0 * kPi * x), -1.0, 1.0)
                                     : 0.5 * Tri(Frac(2.0 * (x - 0.5)))) +
                            0.25 * Tri(Frac(4.0 * x));

        t[kNoize][i] = Draw14(random);

        // At i = 0 all four held values are drawn, after that sample's Noize draw.
        if (i % 75 == 0)
            h75 = Draw14(random);
        if (i % 50 == 0) {
            const double r = Draw14(random);
            // Tri(0.5 * x) runs from 0 up to 1 and back over the cycle, so h50 lies between r / 2
            // and r.
            h50 = (Tri(0.5 * x) * r + r) * 0.5;
        }
        if (i % 25 == 0)
            h25 = Draw14(random) * tri;
        if (i % 100 == 0)
            h100 = Draw8(random);

        t[kLowQNoise1][i] = pyrokinesis * 0.2 * h75 + h75 * 0.8;
        t[kLowQNoise2][i] = tri * 0.2 * h50 + h50 * 0.8 + std::sin(kTwoPi * x) * 0.1;
        t[kLowQNoise3][i] = h25;

        t[kSynapsis][i] = std::clamp(0.7 * q - 0.4 * q * std::sin(16.0 * kPi * x) * s2, -1.0, 1.0);

        const double chirp = std::pow(1.0 - x, 15.0);
        // chirp falls from 1 to 0, so the triangle runs quickly through about 60 cycles at first
        // and then slows to a stop, under a quarter-cosine that fades toward 0.
        t[kGeoChirp][i] = std::cos(kPi * x / 2.0) * Tri(Frac(60.0 * chirp));

        t[kWaveGarden][i] =
            std::sin(4.0 * kPi * x) * s2 * s2 + std::sin(12.0 * kPi * x) * (1.0 - s) * 0.25;
    }
}

} // namespace Vorelan
