#include "platform/dsp/AnalogPrototype.h"

#include <cmath>

namespace Dsp {

namespace {

using Complex = std::complex<double>;
constexpr double kPi = 3.14159265358979323846;

int ClampOrder(int order) noexcept
{
    return order < 1 ? 1 : (order > kMaxPrototypeOrder ? kMaxPrototypeOrder : order);
}

// Unit-circle Butterworth poles; the real pole of an odd order comes last.
void ButterworthPoles(int order, Complex* poles) noexcept
{
    for (int k = 0; k < order / 2; ++k) {
        const double theta = 0.5 * kPi + kPi * (2 * k + 1) / (2.0 * order);
        poles[k] = std::polar(1.0, theta);
    }
    if (order & 1)
        poles[order / 2] = -1.0;
}

void AllPoleSections(int order, const Complex* poles, AnalogPrototype& out) noexcept
{
    out.numSections = (order + 1) / 2;
    for (int k = 0; k < out.numSections; ++k) {
        AnalogSection& s = out.section[k];
        s.pole = poles[k];
        s.zero = 0.0;
        s.zeroAtInfinity = true;
        s.real = (order & 1) && k == order / 2;
    }
}

// Bessel poles for orders 1..4, -3 dB at 1 rad/s, upper-half-plane poles first. Found once at
// load time as the roots of the reverse Bessel polynomial, then rescaled.
struct BesselTable {
    Complex poles[kMaxPrototypeOrder + 1][kMaxPrototypeOrder]{};

    BesselTable() noexcept
    {
        for (int n = 1; n <= kMaxPrototypeOrder; ++n)
            Build(n);
    }

    static double Factorial(int n) noexcept
    {
        double f = 1.0;
        for (int i = 2; i <= n; ++i)
            f *= i;
        return f;
    }

    void Build(int n) noexcept
    {
        // theta_n(s) = sum a_k s^k, a_k = (2n - k)! / (2^(n - k) k! (n - k)!); a_n = 1.
        double a[kMaxPrototypeOrder + 1] = {};
        for (int k = 0; k <= n; ++k)
            a[k] = Factorial(2 * n - k) / (std::pow(2.0, n - k) * Factorial(k) * Factorial(n - k));
        auto poly = [&](Complex s) {
            Complex v = a[n];
            for (int k = n - 1; k >= 0; --k)
                v = v * s + a[k];
            return v;
        };
        // Durand-Kerner iteration on the monic polynomial.
        Complex r[kMaxPrototypeOrder];
        for (int i = 0; i < n; ++i)
            r[i] = std::pow(Complex(0.4, 0.9), i) * 2.0;
        for (int iter = 0; iter < 500; ++iter) {
            for (int i = 0; i < n; ++i) {
                Complex d = 1.0;
                for (int j = 0; j < n; ++j)
                    if (j != i)
                        d *= r[i] - r[j];
                r[i] -= poly(r[i]) / d;
            }
        }
        // Frequency where |a0 / theta(jw)|^2 = 1/2, by bisection (the magnitude falls
        // monotonically).
        double lo = 0.01, hi = 100.0;
        for (int iter = 0; iter < 200; ++iter) {
            const double mid = std::sqrt(lo * hi);
            const double mag = std::abs(a[0] / poly(Complex(0.0, mid)));
            (mag > std::sqrt(0.5) ? lo : hi) = mid;
        }
        const double w3 = std::sqrt(lo * hi);
        // Upper-half-plane complex poles first, then the real pole of an odd order.
        int count = 0;
        for (int i = 0; i < n; ++i)
            if (r[i].imag() > 1e-9)
                poles[n][count++] = Complex(r[i].real(), r[i].imag()) / w3;
        for (int i = 0; i < n; ++i)
            if (std::abs(r[i].imag()) <= 1e-9)
                poles[n][count++] = Complex(r[i].real() / w3, 0.0);
    }
};

const BesselTable kBesselTable;

} // namespace

void AnalogPrototype::Butterworth(int order, AnalogPrototype& out) noexcept
{
    order = ClampOrder(order);
    Complex poles[kMaxPrototypeOrder];
    ButterworthPoles(order, poles);
    AllPoleSections(order, poles, out);
    out.dcGain = 1.0;
}

void AnalogPrototype::ChebyshevI(int order, double rippleDb, AnalogPrototype& out) noexcept
{
    order = ClampOrder(order);
    const double eps = std::sqrt(std::pow(10.0, 0.1 * rippleDb) - 1.0);
    const double v0 = std::asinh(1.0 / eps) / order;
    const double sinhV0 = std::sinh(v0);
    const double coshV0 = std::cosh(v0);
    Complex poles[kMaxPrototypeOrder];
    for (int k = 0; k < order / 2; ++k) {
        const double phi = kPi * (2 * k + 1) / (2.0 * order);
        poles[k] = Complex(-sinhV0 * std::sin(phi), coshV0 * std::cos(phi));
    }
    if (order & 1)
        poles[order / 2] = -sinhV0;
    AllPoleSections(order, poles, out);
    out.dcGain = (order & 1) ? 1.0 : 1.0 / std::sqrt(1.0 + eps * eps);
}

void AnalogPrototype::Bessel(int order, AnalogPrototype& out) noexcept
{
    order = ClampOrder(order);
    AllPoleSections(order, kBesselTable.poles[order], out);
    out.dcGain = 1.0;
}

void AnalogPrototype::ButterworthLowShelf(int order, double gainDb, AnalogPrototype& out) noexcept
{
    order = ClampOrder(order);
    // |H(jw)|^2 = (wz^2n + w^2n) / (wp^2n + w^2n) with wz * wp = 1 and (wz / wp)^n = G.
    const double g = std::pow(10.0, gainDb / 20.0);
    const double wz = std::pow(g, 0.5 / order);
    const double wp = 1.0 / wz;
    Complex unit[kMaxPrototypeOrder];
    ButterworthPoles(order, unit);
    AllPoleSections(order, unit, out);
    for (int k = 0; k < out.numSections; ++k) {
        out.section[k].pole = unit[k] * wp;
        out.section[k].zero = unit[k] * wz;
        out.section[k].zeroAtInfinity = false;
    }
    out.dcGain = g;
}

} // namespace Dsp
