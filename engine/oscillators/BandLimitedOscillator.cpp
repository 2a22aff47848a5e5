#include "engine/oscillators/BandLimitedOscillator.h"

#include "engine/core/Fft4096.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Vorelan {

namespace {
constexpr int kNyquistBin = kFftSize / 2;
constexpr double kPresentThreshold = 1e-6; // |re| + |im| of an unscaled bin below this is absent
constexpr double kFullestPeak = 0.999;     // peak of the fullest table of a set
} // namespace

void BandLimitedOscillator::BuildFromWaveform(const double* wave)
{
    std::vector<double> re(kFftSize, 0.0);
    std::vector<double> im(kFftSize);
    for (int n = 0; n < kFftSize; ++n)
        im[n] = std::isfinite(wave[n]) ? wave[n] : 0.0;
    Fft4096(re.data(), im.data());
    BuildTablesFromSpectrum(re.data(), im.data());
}

void BandLimitedOscillator::BuildTablesFromSpectrum(double* re, double* im)
{
    re[0] = im[0] = 0.0;
    re[kNyquistBin] = im[kNyquistBin] = 0.0;

    int highest = kNyquistBin;
    while (highest > 0 && std::fabs(re[highest]) + std::fabs(im[highest]) < kPresentThreshold)
        --highest;
    if (highest == 0)
        return;

    // 2/3 lets a band alias only up to where the aliased partials meet the next band's range.
    double topFrequency = (2.0 / 3.0) / highest;
    double scale = 0.0;
    std::vector<double> ar(kFftSize);
    std::vector<double> ai(kFftSize);
    for (int h = highest; h > 0; h /= 2) {
        std::fill(ar.begin(), ar.end(), 0.0);
        std::fill(ai.begin(), ai.end(), 0.0);
        for (int k = 1; k <= h; ++k) {
            ar[k] = re[k];
            ai[k] = im[k];
            ar[kFftSize - k] = re[kFftSize - k];
            ai[kFftSize - k] = im[kFftSize - k];
        }
        scale = AddTable(ar.data(), ai.data(), scale, topFrequency);
        topFrequency *= 2.0;
    }
}

double BandLimitedOscillator::AddTable(double* ar, double* ai, double scale, double topFrequency)
{
    // A second forward transform gives the wave times 4096, reversed in time, in ai.
    Fft4096(ar, ai);
    if (scale == 0.0) {
        double peak = 0.0;
        for (int n = 0; n < kFftSize; ++n)
            peak = std::fmax(peak, std::fabs(ai[n]));
        if (!(peak > 0.0) || !std::isfinite(peak))
            return 0.0;
        scale = kFullestPeak / peak;
    }
    if (count >= kMaxTables)
        return 0.0;

    BandLimitedTable& table = tables[count];
    table.topFrequency = topFrequency;
    table.length = kFftSize;
    table.samples = std::make_unique<double[]>(kFftSize);
    // Reading the reversed result backwards restores the time order, one sample ahead:
    // samples[j] is the band-limited wave at (j + 1) mod 4096.
    for (int j = 0; j < kFftSize; ++j)
        table.samples[j] = ai[kFftSize - 1 - j] * scale;
    ++count;
    return scale;
}

void BandLimitedOscillator::Clear() noexcept
{
    for (BandLimitedTable& table : tables) {
        table.samples.reset();
        table.topFrequency = 0.0;
        table.length = 0;
    }
    count = 0;
}

} // namespace Vorelan
