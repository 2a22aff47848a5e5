#include "platform/dsp/BilinearTransform.h"

#include <cmath>

namespace Dsp {

namespace {

using Complex = std::complex<double>;
constexpr double kPi = 3.14159265358979323846;

// s-plane (prewarped, tan(w / 2) scale) to z-plane.
Complex Bilinear(Complex s) noexcept
{
    return (1.0 + s) / (1.0 - s);
}

// Roots of s^2 - b s + c = 0.
void QuadraticRoots(Complex b, Complex c, Complex& r1, Complex& r2) noexcept
{
    const Complex d = std::sqrt(b * b - 4.0 * c);
    r1 = 0.5 * (b + d);
    r2 = 0.5 * (b - d);
}

// Gives every section unit magnitude at w, then the whole cascade the value `gain` there.
void Normalise(Cascade& out, double w, double gain) noexcept
{
    const Complex zInverse = std::polar(1.0, -w);
    Complex h = 1.0;
    for (int i = 0; i < out.numStages; ++i) {
        Complex r = out.stage[i].ResponseAt(zInverse);
        const double m = std::abs(r);
        if (m > 0.0 && std::isfinite(m)) {
            out.stage[i].ScaleGain(1.0 / m);
            r /= m;
        }
        h *= r;
    }
    if (std::abs(h) > 0.0 && out.numStages > 0)
        out.stage[0].ScaleGain((gain / h).real());
}

// Low-pass to band-pass (or band-stop) of one prototype root: the two analogue roots of
// s^2 - r B s + W0^2 (band-pass) or s^2 - (B / r) s + W0^2 (band-stop).
void BandRoots(bool stop, Complex root, double bw, double w0sq, Complex& r1, Complex& r2) noexcept
{
    QuadraticRoots(stop ? bw / root : root * bw, w0sq, r1, r2);
}

void Band(bool stop, double fLow, double fHigh, const AnalogPrototype& proto, Cascade& out) noexcept
{
    const double wLow = std::tan(kPi * fLow);
    const double wHigh = std::tan(kPi * fHigh);
    const double bw = wHigh - wLow;
    const double w0sq = wLow * wHigh;
    const double w0 = 2.0 * std::atan(std::sqrt(w0sq)); // digital centre, rad/sample
    const Complex notch = std::polar(1.0, w0);

    out.numStages = 0;
    for (int k = 0; k < proto.numSections; ++k) {
        const AnalogSection& sec = proto.section[k];
        Complex p1, p2, z1, z2;
        BandRoots(stop, sec.pole, bw, w0sq, p1, p2);
        p1 = Bilinear(p1);
        p2 = Bilinear(p2);
        bool zerosAtInfinity = sec.zeroAtInfinity;
        if (!zerosAtInfinity) {
            BandRoots(stop, sec.zero, bw, w0sq, z1, z2);
            z1 = Bilinear(z1);
            z2 = Bilinear(z2);
        }
        if (sec.real) {
            // One real root gives one section: the two roots are conjugates or both real.
            if (zerosAtInfinity) {
                z1 = stop ? notch : Complex(1.0);
                z2 = stop ? std::conj(notch) : Complex(-1.0);
            }
            out.stage[out.numStages++] = Biquad::FromRoots(z1, z2, p1, p2);
        } else {
            // A conjugate pair gives two sections, each with one root and its conjugate.
            Complex za1 = z1, za2 = z2;
            Complex zb1 = std::conj(z1), zb2 = std::conj(z2);
            if (zerosAtInfinity) {
                za1 = zb1 = stop ? notch : Complex(1.0);
                za2 = zb2 = stop ? std::conj(notch) : Complex(-1.0);
            } else {
                za2 = std::conj(z1);
                zb1 = z2;
                zb2 = std::conj(z2);
            }
            out.stage[out.numStages++] = Biquad::FromRoots(za1, za2, p1, std::conj(p1));
            out.stage[out.numStages++] = Biquad::FromRoots(zb1, zb2, p2, std::conj(p2));
        }
    }
    Normalise(out, stop ? 0.0 : w0, proto.dcGain);
}

void LowOrHigh(bool high, double fc, const AnalogPrototype& proto, Cascade& out) noexcept
{
    const double wc = std::tan(kPi * fc);
    const Complex infinityZero = high ? 1.0 : -1.0; // where s = infinity of the prototype lands
    out.numStages = 0;
    for (int k = 0; k < proto.numSections; ++k) {
        const AnalogSection& sec = proto.section[k];
        const Complex p = Bilinear(high ? wc / sec.pole : wc * sec.pole);
        const Complex z =
            sec.zeroAtInfinity ? infinityZero : Bilinear(high ? wc / sec.zero : wc * sec.zero);
        if (sec.real)
            out.stage[out.numStages++] = Biquad::FromRoots(z.real(), 0.0, p.real(), 0.0);
        else
            out.stage[out.numStages++] = Biquad::FromRoots(z, std::conj(z), p, std::conj(p));
    }
    Normalise(out, high ? kPi : 0.0, proto.dcGain);
}

} // namespace

void BilinearTransform::LowPass(double fc, const AnalogPrototype& proto, Cascade& out) noexcept
{
    LowOrHigh(false, fc, proto, out);
}

void BilinearTransform::HighPass(double fc, const AnalogPrototype& proto, Cascade& out) noexcept
{
    LowOrHigh(true, fc, proto, out);
}

void BilinearTransform::BandPass(double fLow, double fHigh, const AnalogPrototype& proto,
                                 Cascade& out) noexcept
{
    Band(false, fLow, fHigh, proto, out);
}

void BilinearTransform::BandStop(double fLow, double fHigh, const AnalogPrototype& proto,
                                 Cascade& out) noexcept
{
    Band(true, fLow, fHigh, proto, out);
}

} // namespace Dsp
