/*
 * Checks the filter designs against closed-form analogue magnitudes taken through the bilinear
 * frequency warp, and against audio actually run through them. It also pins the control-to-native
 * mapping, the layouts and defaults, glide timing, the rejection of non-finite values, stability
 * at every rate, and the bit-exact agreement of the stereo, series and side-by-side kernels with
 * plain per-channel filtering. Make builds a design whose values apply at once, MeasuredGain reads
 * a settled sine's level, and Stable checks each section's poles. The glide tests call Process
 * once before changing values, because changes made before the first frame apply at once.
 */
#include "platform/dsp/SmoothedFilterDesign.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

using namespace Dsp;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Prewarped analogue frequency of f Hz at rate fs.
double Warp(double f, double fs)
{
    // Returns tan(pi f / fs), the analogue frequency the bilinear transform maps onto f. Each
    // prototype below takes a ratio of two warped values, so at f = fc the normalised frequency is
    // exactly 1.
    return std::tan(kPi * f / fs);
}

double Db(double magnitude)
{
    return 20.0 * std::log10(magnitude);
}

double ChebyshevT(int n, double x)
{
    // Taking |x| keeps acos and acosh inside their domains. The sign is irrelevant here because
    // the magnitudes only use T squared.
    x = std::abs(x);
    return x <= 1.0 ? std::cos(n * std::acos(x)) : std::cosh(n * std::acosh(x));
}

// Butterworth and Chebyshev low-pass magnitudes at normalised analogue frequency v.
double ButterworthMag(int n, double v)
{
    return 1.0 / std::sqrt(1.0 + std::pow(v, 2 * n));
}
double ChebyshevMag(int n, double rippleDb, double v)
{
    // eps squared from the ripple. At v = 1, T is 1, so the magnitude is 1/sqrt(1 + eps squared) =
    // 10^(-ripple/20), which gives -1.5 dB at the cutoff for the cases below.
    const double eps2 = std::pow(10.0, rippleDb / 10.0) - 1.0;
    const double t = ChebyshevT(n, v);
    return 1.0 / std::sqrt(1.0 + eps2 * t * t);
}
// Shelf of order n with zeros at g^(1/2n) and poles at its inverse. At v = 0 the ratio under the
// root is wz^2n / wp^2n = g squared, so the gain is g (about 0.063 for -24 dB); as v grows the
// gain tends to 1.
double ShelfMag(int n, double gainDb, double v)
{
    const double g = std::pow(10.0, gainDb / 20.0);
    const double wz = std::pow(g, 0.5 / n), wp = 1.0 / wz;
    const double v2n = std::pow(v, 2 * n);
    return std::sqrt((std::pow(wz, 2 * n) + v2n) / (std::pow(wp, 2 * n) + v2n));
}

// A design with its parameters set by id, applied at once.
SmoothedFilterDesign Make(DesignKind kind, const std::vector<std::pair<int, double>>& values,
                          StateForm form = StateForm::DirectFormII)
{
    // Transition length 0, so SetParams applies the values at once and unlisted parameters keep
    // the kind's defaults. The index from FindParamIndex is used unchecked, so every listed id
    // must be in the kind's layout.
    SmoothedFilterDesign d(kind, form, 0);
    Params p = d.GetParams();
    for (auto [id, v] : values)
        p[d.FindParamIndex(id)] = v;
    d.SetParams(p);
    return d;
}

// One design under test: its kind, its parameter values by id, and the analogue magnitude it must
// reproduce at any frequency and rate.
struct PrototypeCase {
    const char* name;
    DesignKind kind;
    std::vector<std::pair<int, double>> values;
    // Expected magnitude at f Hz for rate fs.
    std::function<double(double f, double fs)> analogue;
};

// All cases run at 48 kHz. The high-pass and high-shelf prototypes swap the ratio to fc over f,
// which mirrors the low-pass prototype in frequency.
std::vector<PrototypeCase> PrototypeCases()
{
    const double fs = 48000.0;
    std::vector<PrototypeCase> cases;
    for (int n : {1, 2, 3, 4}) {
        const double fc = 1000.0, ripple = 1.5;
        cases.push_back(
            {"ChebyshevLowPass",
             DesignKind::ChebyshevILowPass,
             {{idSampleRate, fs}, {idOrder, n}, {idFrequency, fc}, {idRippleDb, ripple}},
             [=](double f, double r) {
                 return ChebyshevMag(n, ripple, Warp(f, r) / Warp(fc, r));
             }});
        cases.push_back(
            {"ChebyshevHighPass",
             DesignKind::ChebyshevIHighPass,
             {{idSampleRate, fs}, {idOrder, n}, {idFrequency, fc}, {idRippleDb, ripple}},
             [=](double f, double r) {
                 return ChebyshevMag(n, ripple, Warp(fc, r) / Warp(f, r));
             }});
    }
    for (int n : {1, 2}) {
        const double f0 = 2000.0, bw = 1500.0;
        // Band transformation of the warped frequency: the lower edge maps to -1, the upper edge
        // to 1 and the geometric centre sqrt(w1 w2) to 0. A Butterworth band pass is therefore -3
        // dB at 1250 and 2750 Hz. The band stop takes the reciprocal, which swaps the pass and
        // stop regions.
        auto nu = [=](double f, double r) {
            const double w1 = Warp(f0 - bw / 2, r), w2 = Warp(f0 + bw / 2, r), w = Warp(f, r);
            return (w * w - w1 * w2) / (w * (w2 - w1));
        };
        cases.push_back({"ButterworthBandPass",
                         DesignKind::ButterworthBandPass,
                         {{idSampleRate, fs}, {idOrder, n}, {idFrequency, f0}, {idBandwidthHz, bw}},
                         [=](double f, double r) { return ButterworthMag(n, nu(f, r)); }});
        cases.push_back({"ButterworthBandStop",
                         DesignKind::ButterworthBandStop,
                         {{idSampleRate, fs}, {idOrder, n}, {idFrequency, f0}, {idBandwidthHz, bw}},
                         [=](double f, double r) { return ButterworthMag(n, 1.0 / nu(f, r)); }});
        for (double gain : {-24.0, 9.0}) {
            cases.push_back(
                {"ButterworthLowShelf",
                 DesignKind::ButterworthLowShelf,
                 {{idSampleRate, fs}, {idOrder, n}, {idFrequency, 400.0}, {idGain, gain}},
                 [=](double f, double r) {
                     return ShelfMag(n, gain, Warp(f, r) / Warp(400.0, r));
                 }});
            cases.push_back(
                {"ButterworthHighShelf",
                 DesignKind::ButterworthHighShelf,
                 {{idSampleRate, fs}, {idOrder, n}, {idFrequency, 4000.0}, {idGain, gain}},
                 [=](double f, double r) {
                     return ShelfMag(n, gain, Warp(4000.0, r) / Warp(f, r));
                 }});
            // Through nu the shelf gain g lands at the band's geometric centre (nu = 0), and the
            // magnitude tends to unity far from the band.
            cases.push_back({"ButterworthBandShelf",
                             DesignKind::ButterworthBandShelf,
                             {{idSampleRate, fs},
                              {idOrder, n},
                              {idFrequency, f0},
                              {idBandwidthHz, bw},
                              {idGain, gain}},
                             [=](double f, double r) { return ShelfMag(n, gain, nu(f, r)); }});
        }
    }
    for (double q : {0.5, 0.70710678, 4.0}) {
        const double f0 = 1500.0;
        // Second-order shapes H(s) = (num2 s^2 + num1 s + num0) / (s^2 + s/q + 1) at s = j times
        // the warped ratio. At s = j the band pass (0, 1, 0) gives j / (j/q) = q, so its peak gain
        // equals the bandwidth value passed in as q.
        auto rbj = [=](std::complex<double> num2, std::complex<double> num1,
                       std::complex<double> num0) {
            return [=](double f, double r) {
                const std::complex<double> s(0.0, Warp(f, r) / Warp(f0, r));
                return std::abs((num2 * s * s + num1 * s + num0) / (s * s + s / q + 1.0));
            };
        };
        cases.push_back({"RbjLowPass",
                         DesignKind::RbjLowPass,
                         {{idSampleRate, fs}, {idFrequency, f0}, {idQ, q}},
                         rbj(0, 0, 1)});
        cases.push_back({"RbjHighPass",
                         DesignKind::RbjHighPass,
                         {{idSampleRate, fs}, {idFrequency, f0}, {idQ, q}},
                         rbj(1, 0, 0)});
        cases.push_back({"RbjBandPass1",
                         DesignKind::RbjBandPass1,
                         {{idSampleRate, fs}, {idFrequency, f0}, {idBandwidth, q}},
                         rbj(0, 1, 0)});
        cases.push_back({"RbjBandStop",
                         DesignKind::RbjBandStop,
                         {{idSampleRate, fs}, {idFrequency, f0}, {idBandwidth, q}},
                         rbj(1, 0, 1)});
    }
    return cases;
}

// Amplitude of a settled sine of f Hz after the filter, from audio.
double MeasuredGain(SmoothedFilterDesign& d, double f, double fs)
{
    // Of the 48000 frames, only the second half is searched for the peak, so the onset transient
    // has decayed. A sampled sine's peak can sit just below its true amplitude, and the caller's
    // tolerance absorbs that.
    const int n = 48000;
    std::vector<double> l(n), r(n);
    for (int i = 0; i < n; ++i)
        l[i] = r[i] = std::sin(2.0 * kPi * f * i / fs);
    double* ch[2] = {l.data(), r.data()};
    d.Process(n, ch);
    double peak = 0.0;
    for (int i = n / 2; i < n; ++i)
        peak = std::max(peak, std::abs(l[i]));
    // Both channels get the same input, so their outputs must agree exactly.
    EXPECT_EQ(l[n - 1], r[n - 1]);
    return peak;
}

bool Stable(const Cascade& c)
{
    for (int s = 0; s < c.numStages; ++s) {
        const Biquad& q = c.stage[s];
        // Stability triangle of a section with denominator 1 + a1 z^-1 + a2 z^-2: both poles lie
        // inside the unit circle exactly when |a2| < 1 and |a1| < 1 + a2. Negating the whole test
        // makes a NaN coefficient fail too.
        if (!(std::abs(q.a2) < 1.0 && std::abs(q.a1) < 1.0 + q.a2))
            return false;
    }
    // An empty cascade counts as unstable, so a design that produced no sections cannot pass.
    return c.numStages > 0;
}

} // namespace

TEST(SmoothedFilterDesign, MagnitudeMatchesTheAnaloguePrototypes)
{
    const double fs = 48000.0;
    for (const PrototypeCase& c : PrototypeCases()) {
        SmoothedFilterDesign d = Make(c.kind, c.values);
        for (double f : {20.0, 250.0, 400.0, 700.0, 1000.0, 1250.0, 1500.0, 2000.0, 2750.0, 3999.0,
                         9000.0, 20000.0}) {
            const double expected = c.analogue(f, fs);
            const double actual = std::abs(d.Response(f));
            // Near a zero of the prototype the dB value diverges, so tiny magnitudes are compared
            // absolutely. Everywhere else the design must match within a millionth of a dB.
            if (expected < 1e-5)
                EXPECT_NEAR(actual, expected, 1e-7) << c.name << " at " << f << " Hz";
            else
                EXPECT_NEAR(Db(actual), Db(expected), 1e-6)
                    << c.name << " order " << d.GetCascade().numStages << " at " << f << " Hz";
        }
    }
}

TEST(SmoothedFilterDesign, AudioThroughBothStateFormsFollowsTheResponse)
{
    const double fs = 44100.0;
    for (StateForm form : {StateForm::DirectFormI, StateForm::DirectFormII}) {
        for (double f : {200.0, 1000.0, 3000.0}) {
            // Rebuilt for each frequency, so every measurement starts from empty history.
            auto d = Make(
                DesignKind::ChebyshevILowPass,
                {{idSampleRate, fs}, {idOrder, 4}, {idFrequency, 1000.0}, {idRippleDb, 1.0}}, form);
            const double expected = std::abs(d.Response(f));
            // Tolerance is 0.2 percent of the expected gain, plus a small floor for strongly
            // attenuated frequencies.
            EXPECT_NEAR(MeasuredGain(d, f, fs), expected, 2e-3 * expected + 1e-6) << f;
        }
    }
}

TEST(SmoothedFilterDesign, CutoffAndEdgesLandWhereTheParametersSay)
{
    const double fs = 44100.0;
    // Butterworth band-pass: -3 dB at both edges and 0 dB in the middle of the band.
    auto bp =
        Make(DesignKind::ButterworthBandPass,
             {{idSampleRate, fs}, {idOrder, 2}, {idFrequency, 2000.0}, {idBandwidthHz, 1500.0}});
    // -3.0103 dB is 20 log10(1/sqrt 2), the half-power level the band transformation puts at each
    // edge.
    EXPECT_NEAR(Db(std::abs(bp.Response(1250.0))), -3.0103, 1e-3);
    EXPECT_NEAR(Db(std::abs(bp.Response(2750.0))), -3.0103, 1e-3);
    // Bessel: -3 dB at the cutoff, unity at DC, steadily falling.
    for (int n = 1; n <= 4; ++n) {
        auto lp = Make(DesignKind::BesselLowPass,
                       {{idSampleRate, fs}, {idOrder, n}, {idFrequency, 3000.0}});
        // Each Bessel order must sit at half power exactly at the set frequency, with unity at DC
        // for the low pass and at Nyquist for the high pass.
        EXPECT_NEAR(Db(std::abs(lp.Response(3000.0))), -3.0103, 1e-6) << n;
        EXPECT_NEAR(std::abs(lp.Response(0.0)), 1.0, 1e-9);
        EXPECT_LT(std::abs(lp.Response(6000.0)), std::abs(lp.Response(4000.0)));
        auto hp = Make(DesignKind::BesselHighPass,
                       {{idSampleRate, fs}, {idOrder, n}, {idFrequency, 3000.0}});
        EXPECT_NEAR(Db(std::abs(hp.Response(3000.0))), -3.0103, 1e-6) << n;
        EXPECT_NEAR(std::abs(hp.Response(fs / 2)), 1.0, 1e-9);
    }
    // RBJ band-pass 1: peak gain equals the bandwidth value.
    auto rbj = Make(DesignKind::RbjBandPass1,
                    {{idSampleRate, fs}, {idFrequency, 1000.0}, {idBandwidth, 16.0}});
    EXPECT_NEAR(std::abs(rbj.Response(1000.0)), 16.0, 1e-9);
}

TEST(SmoothedFilterDesign, ControlValuesMapToNativeValues)
{
    // Expected native values at control positions. Frequency runs from 10 to 22040 Hz, and 0.5
    // gives sqrt(10 x 22040), about 469.47, so the mapping is exponential. The Q and bandwidth
    // cases fit 16^(2x - 1): 0.4375 gives 16^-0.125, about 0.7071. Gain is -24 at 0, 0 at 0.5 and
    // 12 at 0.75. Sample rate and order pass through unchanged, and -1 clamps to the bottom of the
    // range.
    struct Case {
        int id;
        double x, native;
    } cases[] = {
        {idFrequency, 0.0, 10.0},    {idFrequency, 0.5, 469.4678},
        {idFrequency, 1.0, 22040.0}, {idBandwidthHz, 1.0, 22040.0},
        {idQ, 0.0, 1.0 / 16},        {idQ, 0.4375, 0.7071068},
        {idBandwidth, 1.0, 16.0},    {idGain, 0.0, -24.0},
        {idGain, 0.75, 12.0},        {idGain, 0.5, 0.0},
        {idRippleDb, 0.0, 0.001},    {idRippleDb, 1.0, 12.0},
        {idSampleRate, 0.3, 0.3},    {idOrder, 4.0, 4.0},
        {idFrequency, -1.0, 10.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ParamInfo::ForId(c.id).ToNativeValue(c.x), c.native, 1e-4)
            << c.id << " " << c.x;
    // NaN is passed through rather than clamped; rejecting it is left to SetParams.
    EXPECT_TRUE(std::isnan(ParamInfo::ForId(idFrequency).ToNativeValue(std::nan(""))));

    // Defaults and layouts, searched by id.
    SmoothedFilterDesign cheby(DesignKind::ChebyshevILowPass, StateForm::DirectFormII, 512);
    // For the Chebyshev low pass the layout has four entries, with order at 1, frequency at 2 and
    // ripple at 3. An id outside the layout gives -1.
    EXPECT_EQ(cheby.GetNumParams(), 4);
    EXPECT_EQ(cheby.FindParamIndex(idOrder), 1);
    EXPECT_EQ(cheby.FindParamIndex(idRippleDb), 3);
    EXPECT_EQ(cheby.FindParamIndex(idQ), -1);
    // The transition length of 512 does not delay these defaults, which are in force from
    // construction.
    EXPECT_EQ(cheby.GetParams()[2], 2000.0);
    EXPECT_EQ(cheby.GetParams()[3], 0.01);
    EXPECT_EQ(cheby.GetParamInfo(2).GetId(), idFrequency);
    SmoothedFilterDesign shelf(DesignKind::ButterworthBandShelf, StateForm::DirectFormI, 512);
    EXPECT_EQ(shelf.FindParamIndex(idGain), 4);
    // For the band shelf, the gain sits at index 4 with a default of -6 dB, and index 3 defaults
    // to 1720.
    EXPECT_EQ(shelf.GetParams()[3], 1720.0);
    EXPECT_EQ(shelf.GetParams()[4], -6.0);
}

TEST(SmoothedFilterDesign, GlideReachesItsTargetAfterTheTransitionLength)
{
    SmoothedFilterDesign d(DesignKind::ChebyshevILowPass, StateForm::DirectFormII, 512);
    EXPECT_EQ(d.GetRemainingSamples(), 0); // the defaults at construction apply at once
    std::vector<double> l(512, 0.0), r(512, 0.0);
    double* ch[2] = {l.data(), r.data()};
    d.Process(1, ch); // from now on changes glide
    Params p = d.GetParams();
    p[2] = 500.0; // cutoff from 2000 Hz
    p[1] = 4.0;   // order from 2
    d.SetParams(p);

    // 256 of the 512 transition samples: 2000 + (500 - 2000) x 256/512 = 1250, and the order moves
    // from 2 halfway to 4, reaching 3.0.
    d.Process(256, ch);
    EXPECT_NEAR(d.GetCurrentParams()[2], 1250.0, 1e-9); // linear: half way
    EXPECT_EQ(d.GetCascade().numStages, 1 + 1);         // order 3.0 truncates to 3: two sections
    // After 255 more frames one sample remains and the cutoff is still short of 500. It must land
    // exactly on the target only with the last sample.
    d.Process(255, ch);
    EXPECT_EQ(d.GetRemainingSamples(), 1);
    EXPECT_NE(d.GetCurrentParams()[2], 500.0);
    d.Process(1, ch);
    EXPECT_EQ(d.GetRemainingSamples(), 0);
    EXPECT_EQ(d.GetCurrentParams()[2], 500.0);
    EXPECT_EQ(d.GetCurrentParams()[1], 4.0);
    // The settled glide must design exactly what setting the values directly does. The sample rate
    // and ripple here match the values the glided design kept.
    auto direct =
        Make(DesignKind::ChebyshevILowPass,
             {{idSampleRate, 44100.0}, {idOrder, 4}, {idFrequency, 500.0}, {idRippleDb, 0.01}});
    for (double f : {100.0, 500.0, 2000.0})
        EXPECT_EQ(d.Response(f), direct.Response(f));

    // A change in mid-glide starts from the interpolated point with the length then in force.
    p[2] = 1500.0;
    d.SetParams(p);
    d.Process(100, ch);
    d.SetTransitionSamples(2048);
    p[2] = 700.0;
    d.SetParams(p);
    // Read after SetParams but before any frame: the new glide starts from this interpolated
    // point, 100 frames into the 512-frame glide toward 1500. It uses 2048, the length set just
    // before.
    const double from = d.GetCurrentParams()[2];
    d.Process(1, ch);
    EXPECT_NEAR(d.GetCurrentParams()[2], from + (700.0 - from) / 2048.0, 1e-9);
    // One of the 2048 samples is done, and the first step is 1/2048 of the distance.
    EXPECT_EQ(d.GetRemainingSamples(), 2047);
}

TEST(SmoothedFilterDesign, ConfigurationBeforeTheFirstSampleTakesEffectAtOnce)
{
    // A unit configures its fresh design (order, cutoff) before any audio; gliding there from
    // the defaults would sweep the filter through other orders and cutoffs on the first note.
    SmoothedFilterDesign d(DesignKind::ChebyshevIHighPass, StateForm::DirectFormI, 512);
    Params p = d.GetParams();
    p[1] = 2.0;
    p[2] = 20.0;
    d.SetParams(p);
    // Order and cutoff both apply at once despite the 512-sample transition, because no frame has
    // been processed yet.
    EXPECT_EQ(d.GetRemainingSamples(), 0);
    EXPECT_EQ(d.GetCurrentParams()[2], 20.0);

    // A decaying 46 Hz tone, as a kick drum starts, passes at its own level.
    std::vector<double> l(4096), r(4096);
    // A 46 Hz tone at amplitude 0.45 decaying at 10 per second. With a 20 Hz cutoff it should
    // pass, and a peak under 0.5 allows at most about 11 percent overshoot.
    for (size_t i = 0; i < l.size(); ++i)
        l[i] = r[i] =
            0.45 * std::exp(-10.0 * i / 44100.0) * std::sin(2.0 * kPi * 46.0 * i / 44100.0);
    double* ch[2] = {l.data(), r.data()};
    d.Process(4096, ch);
    double peak = 0.0;
    for (double v : l)
        peak = std::max(peak, std::abs(v));
    EXPECT_LT(peak, 0.5);
}

TEST(SmoothedFilterDesign, NonFiniteParametersAndInputNeverLatch)
{
    SmoothedFilterDesign d(DesignKind::RbjLowPass, StateForm::DirectFormII, 64);
    Params p = d.GetParams();
    p[0] = 0.0;          // sample rate not positive: kept
    p[1] = std::nan(""); // cutoff: kept
    p[2] = INFINITY;     // Q: kept
    d.SetParams(p);
    // Each rejected value leaves the previous one in place rather than being clamped or replaced.
    EXPECT_EQ(d.GetParams()[0], 44100.0);
    EXPECT_EQ(d.GetParams()[1], 2000.0);
    EXPECT_EQ(d.GetParams()[2], 1.0);

    // NaN on the left channel only. After one block of silence the left output must be exact
    // zeros, so the NaN has not stayed in that channel's history.
    std::vector<double> l(256, std::nan("")), r(256, 1.0);
    double* ch[2] = {l.data(), r.data()};
    d.Process(256, ch);
    std::fill(l.begin(), l.end(), 0.0);
    std::fill(r.begin(), r.end(), 0.0);
    d.Process(256, ch);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(l[i], 0.0);
}

TEST(SmoothedFilterDesign, EveryDesignStaysStableUpToNyquistAtAnyRate)
{
    // Thirteen kinds, each checked at five rates and three control positions.
    const DesignKind kinds[] = {DesignKind::RbjLowPass,           DesignKind::RbjHighPass,
                                DesignKind::RbjBandPass1,         DesignKind::RbjBandStop,
                                DesignKind::ChebyshevILowPass,    DesignKind::ChebyshevIHighPass,
                                DesignKind::ButterworthBandPass,  DesignKind::ButterworthBandStop,
                                DesignKind::ButterworthLowShelf,  DesignKind::ButterworthHighShelf,
                                DesignKind::ButterworthBandShelf, DesignKind::BesselLowPass,
                                DesignKind::BesselHighPass};
    for (DesignKind kind : kinds) {
        for (double fs : {8000.0, 22050.0, 32000.0, 44100.0, 192000.0}) {
            for (double x : {0.0, 0.5, 1.0}) {
                SmoothedFilterDesign d(kind, StateForm::DirectFormII, 0);
                Params p = d.GetParams();
                for (int i = 0; i < d.GetNumParams(); ++i) {
                    const int id = d.GetParamInfo(i).GetId();
                    if (id == idSampleRate)
                        p[i] = fs;
                    else if (id == idOrder)
                        p[i] = 4;
                    else
                        p[i] = d.GetParamInfo(i).ToNativeValue(id == idFrequency ? 1.0 : x);
                }
                d.SetParams(p);
                EXPECT_TRUE(Stable(d.GetCascade()))
                    << static_cast<int>(kind) << " at " << fs << " Hz, x " << x;
                std::vector<double> l(4096), r(4096);
                for (int i = 0; i < 4096; ++i)
                    l[i] = r[i] = (i * 7919 % 200) / 100.0 - 1.0;
                double* ch[2] = {l.data(), r.data()};
                d.Process(4096, ch);
                // After 4096 frames the output must be finite and bounded.
                EXPECT_TRUE(std::isfinite(l[4095]) && std::abs(l[4095]) < 1e3);
            }
        }
    }
    // Wherever the design frequency is already below Nyquist nothing changes: 22040 Hz at
    // 44100 Hz is kept as set.
    auto lp =
        Make(DesignKind::RbjLowPass, {{idSampleRate, 44100.0}, {idFrequency, 22040.0}, {idQ, 1.0}});
    // Doubling both the rate and the frequency keeps f / fs. The 10000 Hz magnitude must match the
    // reference's at 20000 Hz, so 22040 Hz at 44100 Hz was not moved.
    auto ref =
        Make(DesignKind::RbjLowPass, {{idSampleRate, 88200.0}, {idFrequency, 44080.0}, {idQ, 1.0}});
    EXPECT_NEAR(std::abs(lp.Response(10000.0)), std::abs(ref.Response(20000.0)), 1e-12);
}

TEST(SmoothedFilterDesign, ResetClearsOnlyTheHistory)
{
    SmoothedFilterDesign used(DesignKind::ButterworthBandStop, StateForm::DirectFormI, 0);
    SmoothedFilterDesign fresh(DesignKind::ButterworthBandStop, StateForm::DirectFormI, 0);
    std::vector<double> l(300), r(300);
    for (int i = 0; i < 300; ++i)
        l[i] = r[i] = std::sin(i * 0.3);
    double* ch[2] = {l.data(), r.data()};
    used.Process(300, ch);
    // The reset follows 300 frames of a sine. The coefficients stay, so the impulse response
    // afterwards must equal a fresh design's.
    used.Reset();

    // The impulse response of the reset design is that of a fresh one.
    std::vector<double> a(300, 0.0), b(300, 0.0);
    a[0] = b[0] = 1.0;
    std::vector<double> a2 = a, b2 = b;
    double* ca[2] = {a.data(), b.data()};
    double* cb[2] = {a2.data(), b2.data()};
    used.Process(300, ca);
    fresh.Process(300, cb);
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(a[i], a2[i]);
    // A nonzero sample five frames in shows the impulse really went through the filter, rather
    // than both outputs being trivially zero.
    EXPECT_NE(a[5], 0.0);
}

// Silence into stages at rest is skipped; that must leave exactly what running them gives: a
// filter that passed through silent blocks answers a signal as a fresh one does, and a filter
// still ringing keeps ringing through silence.
TEST(SmoothedFilterDesign, SilenceAtRestChangesNothingAndRingingStillRings)
{
    for (StateForm form : {StateForm::DirectFormI, StateForm::DirectFormII}) {
        SmoothedFilterDesign quiet(DesignKind::ChebyshevILowPass, form, 0);
        SmoothedFilterDesign fresh(DesignKind::ChebyshevILowPass, form, 0);
        // The right channel carries negative zero. The == 0.0 check below accepts either sign of
        // zero on output.
        std::vector<double> l(256, 0.0), r(256, -0.0);
        double* ch[2] = {l.data(), r.data()};
        // Three silent blocks into stages at rest, so any skipped path is taken repeatedly before
        // the signal arrives.
        for (int b = 0; b < 3; ++b)
            quiet.Process(256, ch);
        for (int i = 0; i < 256; ++i)
            ASSERT_TRUE(l[i] == 0.0 && r[i] == 0.0);

        std::vector<double> a(256), b(256);
        for (int i = 0; i < 256; ++i)
            a[i] = b[i] = std::sin(i * 0.2) + (i == 0 ? 1.0 : 0.0);
        std::vector<double> a2 = a, b2 = b;
        double* ca[2] = {a.data(), b.data()};
        double* cb[2] = {a2.data(), b2.data()};
        quiet.Process(256, ca);
        fresh.Process(256, cb);
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ(a[i], a2[i]) << i;

        std::fill(l.begin(), l.end(), 0.0);
        std::fill(r.begin(), r.end(), 0.0);
        quiet.Process(256, ch); // the tail of the sine
        // Both channels must still ring after the signal stops, checked at frame 0 on the left and
        // frame 10 on the right.
        EXPECT_NE(l[0], 0.0);
        EXPECT_NE(r[10], 0.0);
    }
}

namespace {

// The sections of a settled design one channel at a time, one section over the whole block
// after the other: the plain form of the filter, to hold the two-channel kernel to.
void ReferenceRun(const Cascade& c, StateForm form, std::vector<double>& x,
                  std::vector<std::vector<double>>& history)
{
    for (int s = 0; s < c.numStages; ++s) {
        const Biquad& q = c.stage[s];
        double* h = history[static_cast<size_t>(s)].data();
        for (double& v : x) {
            if (form == StateForm::DirectFormI) {
                const double y = q.b0 * v + q.b1 * h[0] + q.b2 * h[1] - q.a1 * h[2] - q.a2 * h[3];
                h[1] = h[0];
                h[0] = v;
                h[3] = h[2];
                h[2] = y;
                v = y;
            } else {
                const double w = v - q.a1 * h[0] - q.a2 * h[1];
                v = q.b0 * w + q.b1 * h[0] + q.b2 * h[1];
                h[1] = h[0];
                h[0] = w;
            }
        }
    }
}

} // namespace

// Both channels run side by side in one register: the output is the plain per-channel form's,
// bit for bit, for one and two sections, first-order sections and both state forms, over blocks
// of different lengths (the history carried from block to block).
TEST(SmoothedFilterDesign, StereoKernelGivesThePlainFormsOutputBitForBit)
{
    struct Case {
        DesignKind kind;
        std::vector<std::pair<int, double>> values;
    };
    const Case cases[] = {
        {DesignKind::RbjLowPass, {{idFrequency, 900.0}, {idQ, 4.0}}},
        {DesignKind::RbjBandStop, {{idFrequency, 3000.0}, {idBandwidth, 0.5}}},
        {DesignKind::ChebyshevILowPass, {{idOrder, 4}, {idFrequency, 250.0}, {idRippleDb, 1.0}}},
        {DesignKind::ChebyshevIHighPass, {{idOrder, 3}, {idFrequency, 5000.0}}},
        {DesignKind::ButterworthBandPass, {{idOrder, 2}, {idFrequency, 1000.0}}},
        {DesignKind::ButterworthBandShelf, {{idOrder, 2}, {idGain, 9.0}}},
        {DesignKind::BesselLowPass, {{idOrder, 1}, {idFrequency, 20000.0}}},
    };
    for (const Case& c : cases)
        for (StateForm form : {StateForm::DirectFormI, StateForm::DirectFormII}) {
            SmoothedFilterDesign d = Make(c.kind, c.values, form);
            // Four zeroed history slots for every possible stage, one set per channel. They
            // persist across the blocks below, so block boundaries are tested too.
            std::vector<std::vector<double>> historyL(kMaxStages, std::vector<double>(4, 0.0));
            std::vector<std::vector<double>> historyR = historyL;
            unsigned seed = 99u;
            // Block lengths vary, including a single frame, and the history is carried between
            // them.
            for (int frames : {512, 1, 77, 300}) {
                std::vector<double> l(static_cast<size_t>(frames)), r(l.size());
                for (size_t i = 0; i < l.size(); ++i) {
                    // Linear congruential step with unsigned wrap-around. seed >> 8 keeps 24 bits,
                    // 0 to 16777215, and dividing by 2^23 then subtracting 1 gives [-1, 1).
                    seed = seed * 1664525u + 1013904223u;
                    l[i] = (seed >> 8) / 8388608.0 - 1.0;
                    // The right channel differs from the left (quarter scale, plus 0.5 every
                    // seventh frame), so a kernel that mixed up channels would show.
                    r[i] = 0.25 * l[i] + (i % 7 == 0 ? 0.5 : 0.0);
                }
                std::vector<double> refL = l, refR = r;
                ReferenceRun(d.GetCascade(), form, refL, historyL);
                ReferenceRun(d.GetCascade(), form, refR, historyR);
                double* ch[2] = {l.data(), r.data()};
                d.Process(frames, ch);
                for (size_t i = 0; i < l.size(); ++i) {
                    ASSERT_EQ(l[i], refL[i]) << static_cast<int>(c.kind) << " frame " << i;
                    ASSERT_EQ(r[i], refR[i]) << static_cast<int>(c.kind) << " frame " << i;
                }
            }
        }
}

// A settled design given the set it stands at starts no glide (and designs nothing anew); any
// changed value still glides.
TEST(SmoothedFilterDesign, TheSameSetAgainStartsNoGlide)
{
    SmoothedFilterDesign d(DesignKind::RbjLowPass, StateForm::DirectFormII, 512);
    std::vector<double> l(64, 0.1), r(64, 0.1);
    double* ch[2] = {l.data(), r.data()};
    d.Process(64, ch);
    d.SetParams(d.GetParams());
    EXPECT_EQ(d.GetRemainingSamples(), 0);
    Params p = d.GetParams();
    // For this kind index 1 is the cutoff. One hertz up is a real change, so a full 512-sample
    // glide starts.
    p[1] += 1.0;
    d.SetParams(p);
    EXPECT_EQ(d.GetRemainingSamples(), 512);
    d.SetParams(p); // mid-glide the same target restarts the glide, as before
    EXPECT_EQ(d.GetRemainingSamples(), 512);
}

// Designs run together in one loop give each channel what the designs give it run one after
// another, bit for bit and block after block: in series and side by side, in both state forms,
// with more sections than one loop takes, with a glide under way, from rest, after a non-finite
// input and in blocks of one frame.
TEST(SmoothedFilterDesign, DesignsTogetherGiveWhatEachGivesInTurn)
{
    using Values = std::vector<std::pair<int, double>>;
    struct Entry {
        DesignKind kind;
        Values values;
        StateForm form;
    };
    const Values lowShelf = {{idOrder, 2}, {idFrequency, 400.0}, {idGain, 6.0}};
    const Values bandShelf = {{idOrder, 2}, {idFrequency, 2000.0}, {idGain, -9.0}};
    const Values highShelf = {{idOrder, 2}, {idFrequency, 4000.0}, {idGain, 3.0}};
    const Values bandPass4 = {{idOrder, 4}, {idFrequency, 1000.0}};
    const Values lowPass4 = {{idOrder, 4}, {idFrequency, 700.0}};
    constexpr StateForm I = StateForm::DirectFormI;
    constexpr StateForm II = StateForm::DirectFormII;
    struct Case {
        const char* name;
        bool sideBySide; // else in series
        std::vector<Entry> designs;
    };
    const Case cases[] = {
        {"shelves in series",
         false,
         {{DesignKind::ButterworthLowShelf, lowShelf, I},
          {DesignKind::ButterworthBandShelf, bandShelf, I},
          {DesignKind::ButterworthHighShelf, highShelf, I}}},
        {"six sections in series",
         false,
         {{DesignKind::ChebyshevILowPass, lowPass4, II},
          {DesignKind::ButterworthBandPass, bandPass4, II}}},
        {"more sections than one loop takes",
         false,
         {{DesignKind::ButterworthBandPass, bandPass4, I},
          {DesignKind::ButterworthBandPass, bandPass4, I},
          {DesignKind::ChebyshevILowPass, lowPass4, I}}},
        {"two forms in series",
         false,
         {{DesignKind::RbjLowPass, {}, I}, {DesignKind::RbjHighPass, {}, II}}},
        {"side by side",
         true,
         {{DesignKind::RbjLowPass, {{idFrequency, 900.0}, {idQ, 4.0}}, II},
          {DesignKind::ButterworthBandPass, bandPass4, II}}},
        {"four and four side by side",
         true,
         {{DesignKind::ButterworthBandPass, bandPass4, I},
          {DesignKind::ButterworthBandStop, bandPass4, I}}},
    };
    // Compares bit patterns, which is stricter than ==: a different sign of zero or a different
    // NaN pattern counts as a mismatch.
    const auto bits = [](double v) {
        uint64_t b;
        std::memcpy(&b, &v, sizeof b);
        return b;
    };
    for (const Case& c : cases) {
        std::vector<SmoothedFilterDesign> together, inTurn;
        for (const Entry& e : c.designs) {
            together.push_back(Make(e.kind, e.values, e.form));
            inTurn.push_back(Make(e.kind, e.values, e.form));
        }
        unsigned seed = 7u;
        int block = 0;
        for (int frames : {300, 512, 1, 77, 256, 64, 1, 200}) {
            ++block;
            // Block 4 is the one-frame block. The 100-sample glide is set identically on both
            // sets, takes one sample there and finishes inside the 256-frame block 5.
            if (block == 4) // a glide on the first design for the next blocks
                for (auto* set : {&together, &inTurn}) {
                    (*set)[0].SetTransitionSamples(100);
                    Params p = (*set)[0].GetParams();
                    p[1] *= 1.5;
                    (*set)[0].SetParams(p);
                }
            // Two signals: the first path's and, side by side, the second's.
            std::array<std::array<std::vector<double>, 2>, 2> signals;
            // The seed carries on across all four channel vectors and every block, so each block
            // gets new noise. The expected copy is taken from these same values.
            for (auto& signal : signals)
                for (auto& channel : signal) {
                    channel.resize(static_cast<size_t>(frames));
                    for (double& v : channel) {
                        seed = seed * 1664525u + 1013904223u;
                        v = (seed >> 8) / 8388608.0 - 1.0;
                    }
                }
            if (block == 6) // a non-finite input clears the history of whatever it reaches
                signals[0][1][0] = std::numeric_limits<double>::infinity();
            auto expected = signals;
            double* a[2] = {signals[0][0].data(), signals[0][1].data()};
            double* b[2] = {signals[1][0].data(), signals[1][1].data()};
            double* ea[2] = {expected[0][0].data(), expected[0][1].data()};
            double* eb[2] = {expected[1][0].data(), expected[1][1].data()};
            // In series only path a is processed, and inTurn passes the same buffers through each
            // design in order. Path b is left untouched on both sides.
            if (c.sideBySide) {
                SmoothedFilterDesign::ProcessSideBySide(together[0], a, together[1], b, frames);
                inTurn[0].Process(frames, ea);
                inTurn[1].Process(frames, eb);
            } else {
                std::vector<SmoothedFilterDesign*> designs(together.size());
                for (size_t k = 0; k < together.size(); ++k)
                    designs[k] = &together[k];
                SmoothedFilterDesign::ProcessSeries(designs.data(),
                                                    static_cast<int>(designs.size()), frames, a);
                for (SmoothedFilterDesign& d : inTurn)
                    d.Process(frames, ea);
            }
            for (int path = 0; path < 2; ++path)
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < frames; ++i)
                        ASSERT_EQ(bits(signals[path][ch][i]), bits(expected[path][ch][i]))
                            << c.name << " block " << block << " path " << path << " channel " << ch
                            << " frame " << i;
        }
    }
}
