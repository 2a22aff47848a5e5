/*
 * Turns a design kind and its parameter set into digital biquad coefficients. Layout gives each
 * kind's parameter ids in order and its highest order. Read walks those ids over the Params,
 * clamps each value, and converts frequency and bandwidth from Hz to fractions of the sample rate.
 * Compute then either builds one cookbook biquad directly or builds an analogue prototype, which
 * BilinearTransform maps to a low-pass, high-pass, band-pass or band-stop cascade. FrequencyAtRate
 * moves a frequency set at the reference rate to the one with the same prewarped corner at another
 * rate.
 */
#include "platform/dsp/FilterDesign.h"

#include "platform/dsp/AnalogPrototype.h"
#include "platform/dsp/BilinearTransform.h"

#include <algorithm>
#include <cmath>

namespace Dsp {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Each layout gives the parameter count, the ids in parameter order, and the highest order
// accepted (0 where the kind has no order parameter).
constexpr DesignLayout kRbjPass{3, {idSampleRate, idFrequency, idQ}, 0};
constexpr DesignLayout kRbjBand{3, {idSampleRate, idFrequency, idBandwidth}, 0};
constexpr DesignLayout kChebyshev{4, {idSampleRate, idOrder, idFrequency, idRippleDb}, 4};
constexpr DesignLayout kButterworthBand{4, {idSampleRate, idOrder, idFrequency, idBandwidthHz}, 2};
constexpr DesignLayout kShelf{4, {idSampleRate, idOrder, idFrequency, idGain}, 2};
constexpr DesignLayout kBandShelf{
    5, {idSampleRate, idOrder, idFrequency, idBandwidthHz, idGain}, 2};
constexpr DesignLayout kBessel{3, {idSampleRate, idOrder, idFrequency}, 4};

// Design values by id, read from a parameter set and made safe to compute from.
struct Values {
    double rate = 44100.0;  // Hz, > 0
    double f = 0.0;         // frequency / rate, within the design limits
    double q = 1.0;         // Q or bandwidth value
    double bwRatio = 0.0;   // bandwidth in Hz / rate, > 0
    double gainDb = 0.0;    //
    int order = 2;          // 1..maxOrder
    double rippleDb = 0.01; //
};

double Clamp(double v, double lo, double hi) noexcept
{
    // v != v holds only for NaN, which becomes the lower bound; infinities clamp to the nearer
    // bound.
    return v != v ? lo : std::min(hi, std::max(lo, v));
}

Values Read(const DesignLayout& layout, const Params& params) noexcept
{
    Values v;
    double hz = 0.0, bwHz = 0.0;
    for (int i = 0; i < layout.numParams; ++i) {
        const double p = params[i];
        switch (layout.ids[i]) {
        case idSampleRate:
            // A zero, negative or non-finite rate falls back to 44100 Hz, so the divisions below
            // stay finite.
            v.rate = (p > 0.0 && std::isfinite(p)) ? p : 44100.0;
            break;
        case idFrequency:
            hz = p;
            break;
        case idQ:
        case idBandwidth:
            // The Q and bandwidth ids share one field; Rbj uses it as Q in alpha.
            v.q = Clamp(p, 1e-2, 1e2);
            break;
        case idBandwidthHz:
            bwHz = p;
            break;
        case idGain:
            v.gainDb = Clamp(p, -120.0, 120.0);
            break;
        case idOrder:
            // The value is truncated toward zero after clamping, so 2.9 gives order 2.
            v.order = static_cast<int>(Clamp(p, 1.0, layout.maxOrder));
            break;
        case idRippleDb:
            v.rippleDb = Clamp(p, 1e-6, 40.0);
            break;
        default:
            break;
        }
    }
    // This is done after the loop, so the rate is known wherever it sits in the layout. For
    // example, 1000 Hz at 48000 Hz gives about 0.0208. A kind without a bandwidth parameter leaves
    // bwHz at 0, so its bwRatio becomes kMinFrequencyRatio.
    v.f = Clamp(hz / v.rate, kMinFrequencyRatio, kMaxFrequencyRatio);
    v.bwRatio = Clamp(bwHz / v.rate, kMinFrequencyRatio, 1.0);
    return v;
}

// Band edges centre -/+ half the bandwidth, both within the design limits and apart.
void BandEdges(const Values& v, double& lo, double& hi) noexcept
{
    hi = Clamp(v.f + 0.5 * v.bwRatio, kMinFrequencyRatio, kMaxFrequencyRatio);
    lo = Clamp(v.f - 0.5 * v.bwRatio, kMinFrequencyRatio, kMaxFrequencyRatio);
    // When both edges pin to the same limit, for example with a centre near kMaxFrequencyRatio, lo
    // is pushed down so the band keeps a width.
    if (hi - lo < kMinFrequencyRatio)
        lo = hi - kMinFrequencyRatio;
}

// The audio-EQ cookbook biquads (bilinear transform prewarped at the design frequency).
void Rbj(DesignKind kind, const Values& v, Cascade& out) noexcept
{
    const double w0 = 2.0 * kPi * v.f;
    const double cs = std::cos(w0);
    // alpha sets the bandwidth of every cookbook kind through v.q.
    const double alpha = std::sin(w0) / (2.0 * v.q);
    double b0 = 0.0, b1 = 0.0, b2 = 0.0;
    switch (kind) {
    case DesignKind::RbjLowPass:
        b1 = 1.0 - cs;
        b0 = b2 = 0.5 * b1;
        break;
    case DesignKind::RbjHighPass:
        b1 = -(1.0 + cs);
        b0 = b2 = -0.5 * b1;
        break;
    case DesignKind::RbjBandPass1: // constant skirt gain, peak gain = the bandwidth value
        // sin(w0)/2 equals q times alpha, which gives this kind a peak gain equal to the bandwidth
        // value.
        b0 = 0.5 * std::sin(w0);
        b2 = -b0;
        break;
    default: // band-stop
        b0 = b2 = 1.0;
        b1 = -2.0 * cs;
        break;
    }
    const double a0 = 1.0 + alpha;
    // Only the first stage is written and numStages becomes 1, so any later stages in out are
    // ignored.
    Biquad& s = out.stage[0];
    s.b0 = b0 / a0;
    s.b1 = b1 / a0;
    s.b2 = b2 / a0;
    s.a1 = -2.0 * cs / a0;
    s.a2 = (1.0 - alpha) / a0;
    out.numStages = 1;
}

} // namespace

double FrequencyAtRate(double hz, double rate) noexcept
{
    // The frequency is returned unchanged at the reference rate and for a zero, negative or NaN
    // input.
    if (rate == kReferenceRate || !(hz > 0.0) || !(rate > 0.0))
        return hz;
    // Capping at kMaxFrequencyRatio of the reference rate keeps tan below its pole at half that
    // rate.
    const double atReference = std::min(hz, kMaxFrequencyRatio * kReferenceRate);
    const double corner = std::tan(kPi * atReference / kReferenceRate) * kReferenceRate; // analog
    // This inverts the prewarp at the new rate: rate/pi * atan(corner/rate) gives the frequency
    // whose warped value equals corner, and it stays below rate/2.
    return rate / kPi * std::atan(corner / rate);
}

const DesignLayout& FilterDesign::Layout(DesignKind kind) noexcept
{
    switch (kind) {
    case DesignKind::RbjLowPass:
    case DesignKind::RbjHighPass:
        return kRbjPass;
    case DesignKind::RbjBandPass1:
    case DesignKind::RbjBandStop:
        return kRbjBand;
    case DesignKind::ChebyshevILowPass:
    case DesignKind::ChebyshevIHighPass:
        return kChebyshev;
    case DesignKind::ButterworthBandPass:
    case DesignKind::ButterworthBandStop:
        return kButterworthBand;
    case DesignKind::ButterworthLowShelf:
    case DesignKind::ButterworthHighShelf:
        return kShelf;
    case DesignKind::ButterworthBandShelf:
        return kBandShelf;
    case DesignKind::BesselLowPass:
    case DesignKind::BesselHighPass:
        return kBessel;
    }
    // Reached only for a value outside the listed enumerators.
    return kRbjPass;
}

Params FilterDesign::DefaultParams(DesignKind kind) noexcept
{
    const DesignLayout& layout = Layout(kind);
    Params p;
    for (int i = 0; i < layout.numParams; ++i)
        p[i] = ParamInfo::ForId(layout.ids[i]).GetDefaultValue();
    return p;
}

void FilterDesign::Compute(DesignKind kind, const Params& params, Cascade& out) noexcept
{
    // Read has already clamped the rate, frequency, order, gain and ripple, so each branch below
    // gets bounded inputs.
    const Values v = Read(Layout(kind), params);
    AnalogPrototype proto;
    double lo = 0.0, hi = 0.0;
    switch (kind) {
    case DesignKind::RbjLowPass:
    case DesignKind::RbjHighPass:
    case DesignKind::RbjBandPass1:
    case DesignKind::RbjBandStop:
        Rbj(kind, v, out);
        break;
    case DesignKind::ChebyshevILowPass:
        AnalogPrototype::ChebyshevI(v.order, v.rippleDb, proto);
        BilinearTransform::LowPass(v.f, proto, out);
        break;
    case DesignKind::ChebyshevIHighPass:
        AnalogPrototype::ChebyshevI(v.order, v.rippleDb, proto);
        BilinearTransform::HighPass(v.f, proto, out);
        break;
    case DesignKind::ButterworthBandPass:
        AnalogPrototype::Butterworth(v.order, proto);
        BandEdges(v, lo, hi);
        BilinearTransform::BandPass(lo, hi, proto, out);
        break;
    case DesignKind::ButterworthBandStop:
        AnalogPrototype::Butterworth(v.order, proto);
        BandEdges(v, lo, hi);
        BilinearTransform::BandStop(lo, hi, proto, out);
        break;
    case DesignKind::ButterworthLowShelf:
        AnalogPrototype::ButterworthLowShelf(v.order, v.gainDb, proto);
        BilinearTransform::LowPass(v.f, proto, out);
        break;
    case DesignKind::ButterworthHighShelf:
        // The high shelf reuses the low-shelf prototype through the high-pass transform, which
        // moves its DC gain to Nyquist.
        AnalogPrototype::ButterworthLowShelf(v.order, v.gainDb, proto);
        BilinearTransform::HighPass(v.f, proto, out);
        break;
    case DesignKind::ButterworthBandShelf:
        // The low-shelf prototype through the band-pass transform puts the shelf gain at the band
        // centre, where the prototype's DC lands, and 0 dB toward DC and Nyquist.
        AnalogPrototype::ButterworthLowShelf(v.order, v.gainDb, proto);
        BandEdges(v, lo, hi);
        BilinearTransform::BandPass(lo, hi, proto, out);
        break;
    case DesignKind::BesselLowPass:
        AnalogPrototype::Bessel(v.order, proto);
        BilinearTransform::LowPass(v.f, proto, out);
        break;
    case DesignKind::BesselHighPass:
        AnalogPrototype::Bessel(v.order, proto);
        BilinearTransform::HighPass(v.f, proto, out);
        break;
    }
}

} // namespace Dsp
