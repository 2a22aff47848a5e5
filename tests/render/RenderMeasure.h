#pragma once

// Measurements on offline renders, shared by the whole-instrument render checks.

#include "tools/render/OfflineRender.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <vector>

namespace render_measure {

// RMS of both channels between start and end (seconds).
inline double RmsBetween(const tools::RenderResult& r, double rate, double start, double end)
{
    const auto from = static_cast<size_t>(std::max(0.0, start * rate));
    const size_t to = std::min(r.left.size(), static_cast<size_t>(end * rate));
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += r.left[i] * r.left[i] + r.right[i] * r.right[i];
    return to > from ? std::sqrt(sum / (2.0 * static_cast<double>(to - from))) : 0.0;
}

// Largest absolute sample of either channel between start and end (seconds).
inline double PeakBetween(const tools::RenderResult& r, double rate, double start, double end)
{
    const auto from = static_cast<size_t>(std::max(0.0, start * rate));
    const size_t to = std::min(r.left.size(), static_cast<size_t>(end * rate));
    double peak = 0.0;
    for (size_t i = from; i < to; ++i)
        peak = std::max({peak, std::abs(r.left[i]), std::abs(r.right[i])});
    return peak;
}

inline double ToDb(double level)
{
    return level > 0.0 ? 20.0 * std::log10(level) : -999.0;
}

// How a factory program is played: by its place in the bank.
enum class Kind {
    kHit,    // a drum: one short note at key 48; decays by itself
    kEffect, // an effect sound: one long note at key 48
    kNote,   // melodic
    kPad,    // melodic with a long release
};

inline Kind KindOf(int program)
{
    if (program <= 66)
        return Kind::kHit; // kick and bass drums, then the drums
    if (program <= 70)
        return Kind::kEffect;
    if (program >= 92 && program <= 98)
        return Kind::kPad;
    return Kind::kNote;
}

// Mono sum of both channels from start to end (seconds).
inline std::vector<double> MonoBetween(const tools::RenderResult& r, double rate, double start,
                                       double end)
{
    const auto from = static_cast<size_t>(std::max(0.0, start * rate));
    const size_t to = std::min(r.left.size(), static_cast<size_t>(end * rate));
    std::vector<double> mono;
    for (size_t i = from; i < to; ++i)
        mono.push_back(0.5 * (r.left[i] + r.right[i]));
    return mono;
}

// In-place radix-2 FFT; the size is a power of two.
inline void Fft(std::vector<std::complex<double>>& a)
{
    constexpr double kPi = 3.14159265358979323846;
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

// Power of a signal between lowHz and highHz as a share of its whole power (DC excluded).
inline double ShareBetween(const std::vector<double>& x, double rate, double lowHz, double highHz)
{
    size_t n = 1;
    while (n < x.size())
        n <<= 1;
    std::vector<std::complex<double>> spectrum(n);
    std::copy(x.begin(), x.end(), spectrum.begin());
    Fft(spectrum);
    double band = 0.0;
    double all = 0.0;
    for (size_t k = 1; k < n / 2; ++k) {
        const double hz = static_cast<double>(k) * rate / static_cast<double>(n);
        const double p = std::norm(spectrum[k]);
        all += p;
        if (hz >= lowHz && hz < highHz)
            band += p;
    }
    return all > 0.0 ? band / all : 0.0;
}

// Second-order Butterworth high-pass (bilinear), run over x.
inline std::vector<double> HighPassed(const std::vector<double>& x, double rate, double cornerHz)
{
    constexpr double kPi = 3.14159265358979323846;
    const double k = std::tan(kPi * cornerHz / rate);
    const double q = std::sqrt(0.5);
    const double norm = 1.0 / (1.0 + k / q + k * k);
    const double b0 = norm;
    const double b1 = -2.0 * norm;
    const double a1 = 2.0 * (k * k - 1.0) * norm;
    const double a2 = (1.0 - k / q + k * k) * norm;
    std::vector<double> y(x.size());
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
    for (size_t i = 0; i < x.size(); ++i) {
        y[i] = b0 * x[i] + b1 * x1 + b0 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x[i];
        y2 = y1;
        y1 = y[i];
    }
    return y;
}

} // namespace render_measure
