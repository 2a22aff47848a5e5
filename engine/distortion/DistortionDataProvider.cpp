/*
 * Builds the generator tables once, at construction, and serves them by number. Most tables are
 * computed on the upper half's grid and mirrored into odd curves. Others fill each half from its
 * own formula, take draws from one seeded random sequence in a fixed order, or are resampled from
 * stored knots through a TransferCurve. Table 21 copies from 19 and 20 before they are smoothed,
 * so the order of steps in BuildTables matters.
 */
#include "engine/distortion/DistortionDataProvider.h"

#include "engine/core/Phase.h"
#include "engine/distortion/TransferCurve.h"
#include "platform/crt/CrtRandom.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace Vorelan {

namespace {

// Most tables are defined on their upper half: index 256 + j, j = 0..255, at the input
// u_j = (2j + 1) / 511 (1/511 .. 1).
constexpr int kHalf = 256;

// Table point 256 + j sits at input 2(256 + j)/511 - 1, which equals this value, so formulas in u
// read the table's own grid.
double U(int j) noexcept
{
    return (2.0 * j + 1.0) / 511.0;
}

double Sq(double x) noexcept
{
    return x * x;
}

// Odd reflection of the upper half into the lower half: t[255 - j] = -t[256 + j].
void Mirror(CurveTable& t) noexcept
{
    // The grid has no point at input 0, the middle points being ±1/511, so this gives an exactly
    // odd table: t[0] = -t[511].
    for (int j = 0; j < kHalf; ++j)
        t[255 - j] = -t[256 + j];
}

// t[256 + j] = f(j, u_j), then mirror.
template <class F> void FillOdd(CurveTable& t, F f)
{
    for (int j = 0; j < kHalf; ++j)
        t[256 + j] = f(j, U(j));
    Mirror(t);
}

// Soft knee K(T, W, R): identity below the knee, a quadratic bend of ratio R inside it, and the
// last value reached inside the knee above it. Mirrored.
void SoftKnee(CurveTable& t, double threshold, double width, double ratio) noexcept
{
    // With 0.5, 0.2 and 4 the knee spans 0.4..0.6. The top holds the bend's value at the last grid
    // point below 0.6 (u = 305/511), about 0.524.
    const double h = width / 2.0;
    // Starts at 0, so a knee that no grid point falls inside leaves everything above it at 0.
    double last = 0.0;
    for (int j = 0; j < kHalf; ++j) {
        const double u = U(j);
        double v;
        if (u < threshold - h) {
            v = u;
        } else if (u < threshold + h) {
            v = (1.0 / ratio - 1.0) * Sq(u - threshold + h) / (2.0 * width) + u;
            last = v;
        } else {
            v = last;
        }
        t[256 + j] = v;
    }
    Mirror(t);
}

// A shape point of a stored curve: table index and value.
struct Knot {
    int point;
    double value;
};

// Monotone piecewise-cubic Hermite curve through the knots (Fritsch-Carlson slopes, weighted
// harmonic means, zero at local extrema): it passes exactly through every knot and never
// leaves the range of its two neighbouring knots, so the stored curves stay inside -1..1.
double MonotoneCubic(const Knot* knots, int n, double x) noexcept
{
    // Outside the end knots the curve holds their values; the segment search below relies on the
    // knots' points increasing.
    if (x <= knots[0].point)
        return knots[0].value;
    if (x >= knots[n - 1].point)
        return knots[n - 1].value;
    int k = 0;
    while (x > knots[k + 1].point)
        ++k;
    auto secant = [&](int i) {
        return (knots[i + 1].value - knots[i].value) / (knots[i + 1].point - knots[i].point);
    };
    // End knots take their one secant. An inner knot where the secants change sign or one is 0
    // gets slope 0, so no piece overshoots a peak such as the -1 at point 97.
    auto slope = [&](int i) {
        if (i == 0)
            return secant(0);
        if (i == n - 1)
            return secant(n - 2);
        const double d0 = secant(i - 1);
        const double d1 = secant(i);
        if (d0 * d1 <= 0.0)
            return 0.0;
        const double h0 = knots[i].point - knots[i - 1].point;
        const double h1 = knots[i + 1].point - knots[i].point;
        // With equal spacing both weights are 3h and the slope is the harmonic mean 2 d0 d1 / (d0
        // + d1); otherwise the shorter interval's secant weighs more.
        const double w1 = 2.0 * h1 + h0;
        const double w2 = h1 + 2.0 * h0;
        return (w1 + w2) / (w1 / d0 + w2 / d1);
    };
    // Cubic Hermite on t = 0..1: t = 0 gives knots[k].value and t = 1 gives knots[k + 1].value.
    const double h = knots[k + 1].point - knots[k].point;
    const double t = (x - knots[k].point) / h;
    const double t2 = t * t;
    const double t3 = t2 * t;
    return (2.0 * t3 - 3.0 * t2 + 1.0) * knots[k].value + (t3 - 2.0 * t2 + t) * h * slope(k) +
           (-2.0 * t3 + 3.0 * t2) * knots[k + 1].value + (t3 - t2) * h * slope(k + 1);
}

// A stored curve of 512 points, drawn as one or two monotone cubic pieces; the second piece
// starts at a jump.
struct StoredCurve {
    const Knot* first;
    int firstCount;
    const Knot* second;
    int secondCount;

    // Nothing joins the two pieces: for type 39, point 383 reads 1.0 and point 384 reads 0.4126.
    double At(int point) const noexcept
    {
        if (secondCount > 0 && point >= second[0].point)
            return MonotoneCubic(second, secondCount, point);
        return MonotoneCubic(first, firstCount, point);
    }
};

// Stored curve of type 39: the ten shape points at 0, 64, 128, 192, 255, 256, 320, 384, 448 and
// 511, with its floor of -1 at point 97 and its ceiling of +1 at point 383, right before the
// drop to 0.4126.
constexpr Knot kCurve60Rise[] = {{0, -0.9777},   {64, -0.3540},  {97, -1.0},
                                 {128, -0.8486}, {192, 0.1224},  {255, 0.0},
                                 {256, 0.0},     {320, -0.0146}, {383, 1.0}};
constexpr Knot kCurve60Tail[] = {{384, 0.4126}, {448, 0.5501}, {511, 0.7108}};

// Stored curve of type 40: its floor of -1 at point 214 and a plateau at its maximum 0.9817
// from point 348 on.
constexpr Knot kCurve77[] = {{0, -0.7984},  {64, -0.4238},  {128, 0.0024},  {192, -0.2450},
                             {214, -1.0},   {255, -0.0360}, {256, -0.0188}, {320, 0.6738},
                             {348, 0.9817}, {384, 0.9817},  {448, 0.9813},  {511, 0.4176}};

// Loads the stored curve into a cubic transfer curve and reads it back on the table grid.
void ResampleCurveTable(CurveTable& t, const StoredCurve& stored)
{
    TransferCurve curve;
    curve.Resize(t.length);
    for (int n = 0; n < t.length; ++n)
        curve.base[n] = stored.At(n);
    // Lookup reads the active points, so they are rebuilt from base after the copy and before any
    // read.
    curve.RebuildActive();
    // n * 2/511 - 1 is the input of point n, so each table point is the curve read at its own grid
    // input.
    for (int n = 0; n < t.length; ++n)
        t[n] = curve.Lookup(n * (2.0 / 511.0) - 1.0, curve.active);
}

} // namespace

// Built here, so Table serves finished tables as soon as the object exists; tables that
// BuildTables never writes stay zeroed.
DistortionDataProvider::DistortionDataProvider() : tables(new CurveTable[kTableCount])
{
    BuildTables();
}

const double* DistortionDataProvider::Table(int number) const noexcept
{
    // An unknown number reads table 0, the identity ramp.
    if (number < 0 || number >= kTableCount)
        number = 0;
    return tables[number].data.data;
}

void DistortionDataProvider::BuildTables()
{
    // One seeded sequence feeds groups 23-25, then 27-28; adding, dropping or moving a draw
    // changes every table built after it.
    crt::CrtRandom random(kSeed);
    auto draw = [&]() {
        ++drawCount;
        return static_cast<double>(random.Next());
    };
    CurveTable* t = tables.get();

    t[0].FillIdentity();
    FillOdd(t[1], [](int, double u) { return u < 0.6 ? u : 0.6 + 0.25 * (u - 0.6); });
    FillOdd(t[2], [](int, double u) {
        if (u < 0.6)
            return u;
        // The bend meets both lines: u = 0.6 gives 0.6, and u = 0.8 gives 0.8 - 0.75 * 0.04 / 0.4
        // = 0.725, which equals 0.7 + 0.25 * 0.1.
        if (u < 0.7999999999999999) {
            const double s = (u - 0.7) + 0.1;
            return u - 0.75 * Sq(s) / 0.4;
        }
        return 0.7 + 0.25 * (u - 0.7);
    });
    FillOdd(t[3], [](int, double u) { return u < 0.5 ? u : 0.5; });
    SoftKnee(t[4], 0.5, 0.2, 4.0);
    FillOdd(t[5], [](int, double u) { return std::sin(u * kPi / 2.0); });
    FillOdd(t[6], [](int, double u) {
        return std::atan(std::clamp(1.777 * u, -1.0, 1.0)) / std::atan(1.0);
    });
    FillOdd(t[7], [](int, double u) {
        // Slope about 70.7 at 0; at u = 1 numerator and denominator are equal, giving exactly 1.
        return u * 70.68609865470853 / (std::fabs(u) * 69.68609865470853 + 1.0);
    });
    // Zeros at the four centre points; the mirrored ones are negative zeros.
    FillOdd(t[8], [](int j, double) { return j < 2 ? 0.0 : 1.0; });
    FillOdd(t[9], [](int j, double u) {
        // l = ln 256, about 5.545. Point j = 0 would read (ln(1/511) + l)/l, about -0.125, so it
        // is set to 0; j = 1 reads about 0.074.
        const double l = std::fabs(std::log(1.0 / 256.0));
        return j == 0 ? 0.0 : (std::log(u) + l) / l;
    });

    FillOdd(t[13], [](int j, double u) { return ((j % 179) / 179.0 - 0.288) * (1.0 - u) + u; });
    t[13].Smooth();
    FillOdd(t[14], [](int j, double u) {
        double d = u - 0.4777 * std::sin(2.5 * kPi * u) + 0.144 * std::sin(25.0 * kPi * u) -
                   0.1777 * std::cos(77.7 * kPi * u);
        if (j <= 24)
            d += Sq(std::sin(kPi * j / 25.0));
        return std::clamp(d, 0.0, 1.0);
    });
    t[14].Smooth();
    auto p15 = [](double u) { return 0.35777 * std::sin(4.0 * kPi * u) + u; };
    FillOdd(t[15], [&](int, double u) { return p15(u); });
    t[15].Smooth();
    for (int j = 0; j < kHalf; ++j) {
        const double u = U(j);
        t[16][256 + j] = p15(u);
        // The lower half subtracts a cosine term, so table 16 is not odd.
        t[16][255 - j] = -(p15(u) - 0.1777 * std::cos(3.0 * kPi * u));
    }
    t[16].Smooth();
    FillOdd(t[17], [](int j, double u) {
        // 1.94u up to j = 127 (about 0.968), then from 0.97 at j = 128 down to about 0.729 at j =
        // 255.
        return j <= 127 ? 2.0 * u * 0.97 : (1.0 - (j - 128) * 0.0078125) * 0.2425 + 0.7275;
    });
    FillOdd(t[18], [](int, double u) { return std::sin(kPi * u) * (1.0 - u) + u; });

    // Group 19-21: 21 joins the upper half of 19 and the lower half of 20, before smoothing.
    FillOdd(t[19], [](int, double u) {
        return std::clamp(0.1 * std::sin(7.77 * kPi * u) * (1.0 - u) +
                              0.4 * std::sin(2.0 * kPi * u) + u +
                              0.2 * std::cos(21.0 * kPi * u) * (1.0 - u),
                          0.0, 1.0);
    });
    FillOdd(t[20], [](int, double u) {
        return 0.3 * std::cos(7.0 * kPi * u) * (1.0 - u) +
               0.3777 * std::sin(2.0 * kPi * u - 1.0084512418023237) + u -
               0.15 * std::sin(17.0 * kPi * u) * (1.0 - u);
    });
    for (int n = 0; n < kHalf; ++n) {
        t[21][256 + n] = t[19][256 + n];
        t[21][n] = t[20][n];
    }
    // Smoothing after the copy also smooths table 21's seam at the centre; normalising comes last.
    for (int k = 19; k <= 21; ++k) {
        t[k].Smooth();
        t[k].Normalize();
    }

    // Group 23-25, the first draws after the seed: four draws per step, the fourth unused.
    {
        // total and sum carry over from step to step: each step decays them by 0.5 and 0.6 and
        // adds u. Fresh draws replace total every 4th step and sum every 2nd.
        double total = 0.0;
        double sum = 0.0;
        for (int j = 0; j < kHalf; ++j) {
            const double u = U(j);
            const double e = 1.0 - u;
            // Draw order per step: total's, sum's, g's, then one discarded. Steps divisible by 4
            // take four draws, other even steps three and odd steps two, 704 in all.
            if (j % 4 == 0)
                total = draw() / 32767.0 * 2.0 - 1.0;
            if (j % 2 == 0)
                sum = draw() / 32767.0 * 2.0 - 1.0;
            const double g = draw() / 32767.0;
            draw();
            sum = 0.6 * sum + u;
            total = 0.5 * total + u;
            if (j < 25)
                total += 0.5 * std::sin(3.0 * kPi * j / 25.0);
            if (j < 32)
                sum += 0.5 * Sq(std::sin(2.0 * kPi * j / 32.0));
            // The e = 1 - u factor inside the recursion shrinks what the next step carries and
            // brings sum to 0 at j = 255.
            sum = sum * e;
            const double w = 0.5 * std::sin(10.0 * kPi * u) * e + ((2.0 * g - 1.0) * 0.7 + u);
            // Each walk feeds two tables: total is 23's upper and 25's lower half, sum is 23's
            // lower and 24's upper, and w is 24's lower and 25's upper.
            t[23][256 + j] = total;
            t[23][255 - j] = -sum;
            t[24][256 + j] = sum;
            t[24][255 - j] = -w;
            t[25][256 + j] = w;
            t[25][255 - j] = -total;
        }
        for (int k = 23; k <= 25; ++k) {
            t[k].Clip();
            t[k].Smooth();
        }
    }

    // Group 27-28: one draw per step, a second one on odd steps.
    {
        double a = 0.0;
        for (int j = 0; j < kHalf; ++j) {
            const double u = U(j);
            const double c = 1.0 - u;
            // e's draw comes first each step and a's only on odd steps, 384 draws in all; a decays
            // by 0.777 per step.
            const double e = draw() / 32767.0;
            if (j % 2 == 1)
                a = (draw() / 32767.0 * 2.0 - 1.0) * u;
            a = a * 0.777;
            const double f = (2.0 * e - 1.0) * 0.44;
            const double g = std::sin(2.0 * kPi * u);
            const double h = std::sin(4.0 * kPi * u);
            const double m = g > 0.0 ? 1.25 * Sq(g) * c + f : 0.0;
            const double o = h > 0.0 ? h * c + 0.75 * u : 0.75 * u;
            const double bigU =
                0.25 * std::cos(10.0 * kPi * u) + o + m - std::sin(12.0 * kPi * u) * 0.4 * c + a;
            const double bigV = 0.25 * std::sin(8.0 * kPi * u) + f + u + h;
            t[27][256 + j] = bigV;
            t[27][255 - j] = -bigV;
            t[28][256 + j] = bigU;
            t[28][255 - j] = -bigU;
        }
        for (int k = 27; k <= 28; ++k) {
            t[k].Clip();
            t[k].Smooth();
        }
    }

    // (j & 31) - 15.5 over 31 is a ramp from -0.5 to 0.5 every 32 points, fading with 1 - u.
    FillOdd(t[29], [](int j, double u) { return ((j & 31) - 15.5) / 31.0 * (1.0 - u) + u; });
    t[29].Normalize();
    {
        double r = 0.5;
        for (int j = 0; j < kHalf; ++j) {
            const double u = U(j);
            const double bigU = (1.0 - u) * r;
            t[30][256 + j] = u + 0.2 + bigU;
            t[30][255 - j] = -(bigU + u);
            // The flip follows the write: r is 0.5 at j = 0, -0.5 for j = 1..32, 0.5 for j =
            // 33..64, and so on.
            if (j % 32 == 0)
                r = -r;
        }
        t[30].Normalize();
    }
    {
        double s = 1.0;
        for (int j = 0; j < kHalf; ++j) {
            const double u = U(j);
            const double k = (1.0 - u) * s * (1.0 - u);
            t[31][256 + j] = std::sin(u * kPi / 2.0) + k;
            t[31][255 - j] = -(k + u);
            if (j % 25 == 0)
                s = -s;
        }
        t[31].Normalize();
    }
    for (int j = 0; j < kHalf; ++j) {
        const double u = U(j);
        t[32][256 + j] = 1.25 * std::sin(4.0 * kPi * u) * (1.0 - u) + u;
        t[32][255 - j] = -(1.5 * std::sin(8.0 * kPi * u) * Sq(1.0 - u) + u);
    }
    t[32].Clip();
    FillOdd(t[34], [](int, double u) {
        // Both branches give 0.8 at u = 0.8; above it, u = 1 ends at 0.84.
        const double s = std::sin(kPi * u / 0.8);
        const double r = u < 0.8 ? 0.2 * s * s * s : (u - 0.8) * 0.8;
        return u - r;
    });
    // Odd like every other table: 1 just right of the centre, -1 just left, 0 at both ends.
    FillOdd(t[38], [](int j, double) { return 1.0 - j / 255.0; });

    // Group 41-44: sums of partials fading towards the ends.
    FillOdd(t[41], [](int, double u) {
        // c reaches 0 at u = 1, so each of 41-44 reads exactly 1 there before normalising; 43 and
        // 44 fade with c squared.
        const double c = 1.0 - u;
        return (0.5 * std::cos(8.0 * kPi * u) + 0.5 * std::sin(16.0 * kPi * u)) * c + u;
    });
    FillOdd(t[42], [](int, double u) {
        const double c = 1.0 - u;
        return (0.5 * std::cos(6.0 * kPi * u) + 0.5 * std::sin(12.0 * kPi * u) +
                0.5 * std::cos(24.0 * kPi * u)) *
                   c +
               u;
    });
    FillOdd(t[43], [](int, double u) {
        const double c = 1.0 - u;
        return (0.5 * std::sin(15.0 * kPi * u) + 0.5 * std::cos(5.0 * kPi * u) +
                0.5 * std::sin(25.0 * kPi * u)) *
                   c * c +
               u;
    });
    FillOdd(t[44], [](int, double u) {
        const double c = 1.0 - u;
        return (0.5 * std::sin(12.0 * kPi * u) + 0.5 * std::cos(4.0 * kPi * u) +
                0.5 * std::cos(16.0 * kPi * u) + 0.5 * std::cos(20.0 * kPi * u)) *
                   c * c +
               u;
    });
    for (int k = 41; k <= 44; ++k)
        t[k].Normalize();

    // Group 45-48: eight half-curves on the grid c = i / 256, edited, then paired into tables.
    {
        double w[8][kHalf];
        double q = -1.0;
        for (int i = 0; i < kHalf; ++i) {
            const double c = i / 256.0;
            const double e = 1.0 - c;
            const double s = std::sin(kPi * c);
            const double h = c + 0.2 * s;
            const double m = c + 0.25 * s;
            w[0][i] = 0.1 * std::fabs(std::sin(4.0 * kPi * c)) + h;
            w[1][i] = 0.15 * std::fabs(std::sin(6.0 * kPi * c)) + m;
            w[2][i] = 0.15 * std::fabs(std::sin(10.0 * kPi * c)) + m;
            w[3][i] = 0.25 * std::fabs(std::sin(8.0 * kPi * c)) + h;
            // q flips before use: v is positive over i = 0..41 and negative over 42..83, and so
            // on, each stretch a fading ramp from 0.
            if (i % 42 == 0)
                q = -q;
            const double v = (i % 42) / 42.0 * q * 1.5 * e;
            w[4][i] = c - 0.2 * s + v;
            w[5][i] = c - 0.1 * s + v;
            const double wave = std::sin(2.0 * kPi * c);
            const double k = (i & 63) / 64.0 * 1.75 * e;
            w[6][i] = 0.1 * wave + c + k;
            w[7][i] = 0.2 * wave + c + k;
        }
        double z = 0.0;
        // w[2][74] is itself rewritten at d = 19, so from d = 20 on the ramp starts from that
        // raised value.
        for (int d = 0; d <= 99; ++d) {
            w[2][55 + d] = w[2][74] + z;
            w[0][55 + d] = w[0][74];
            z += 0.01;
        }
        z = 0.0;
        // Later edits overwrite earlier ones: w[2] gets a ramp 0..0.49 over 25..74, and w[0] gets
        // zeros over 5..54.
        for (int d = 0; d <= 49; ++d) {
            w[2][25 + d] = z;
            w[0][5 + d] = 0.0;
            z += 0.01;
        }
        auto fill = [](double* a, int from, int to, double value) {
            for (int i = from; i <= to; ++i)
                a[i] = value;
        };
        fill(w[0], 100, 116, 1.0);
        fill(w[0], 200, 216, 1.0);
        fill(w[1], 200, 216, 0.0);
        for (int i = 180; i <= 196; ++i)
            w[1][i] *= 0.0;
        fill(w[3], 150, 199, 0.0);
        // Overrides the zeros just written over 180..196: w[1] ends at 1 over 150..199 and at 0
        // over 200..216.
        fill(w[1], 150, 199, 1.0);
        fill(w[1], 7, 43, 0.0);
        fill(w[0], 7, 43, 1.0);
        for (int i = 17; i <= 53; ++i)
            w[2][i] *= 0.1;
        fill(w[3], 17, 53, 1.0);
        for (int k = 0; k < 4; ++k) {
            for (int i = 0; i < kHalf; ++i) {
                // Table 45 + k takes w[2k] as its upper half and -w[2k + 1] as its lower half.
                t[45 + k][256 + i] = w[2 * k][i];
                t[45 + k][255 - i] = -w[2 * k + 1][i];
            }
        }
        t[45].Clip();
        t[46].Clip();
        t[47].Normalize();
        t[48].Normalize();
        t[48].Smooth();
    }

    // Table 49: two drifting offsets that turn back beyond +-0.2, then band edits.
    {
        double total = 0.0;
        double sum = 0.0;
        // et starts at 0.0108025 and loses 0.00525 per step, so total reaches about 0.0167 at step
        // 2 and then falls; the turn at ±0.2 is checked before each update.
        double et = 0.0108025;
        double es = 0.00025;
        for (int j = 0; j < kHalf; ++j) {
            const double u = U(j);
            if (total > 0.2 || total < -0.2)
                et = -et;
            if (sum > 0.2 || sum < -0.2)
                es = -es;
            sum = sum - es;
            total = total + et;
            et = et - 0.00525;
            es = es - 0.0005;
            t[49][256 + j] = u + total;
            t[49][255 - j] = -(u + sum);
        }
        // The bands overlap: upper points 356..372 are scaled by 0.25 twice, to 1/16.
        for (int k = 75; k <= 174; ++k)
            t[49][256 + k] *= 0.25;
        for (int k = 25; k <= 74; ++k)
            t[49][255 - k] *= 0.1;
        for (int k = 100; k <= 116; ++k)
            t[49][256 + k] *= 0.25;
        for (int k = 200; k <= 216; ++k)
            t[49][255 - k] *= 0.25;
        t[49].Clip();
    }

    ResampleCurveTable(t[60], {kCurve60Rise, static_cast<int>(std::size(kCurve60Rise)),
                               kCurve60Tail, static_cast<int>(std::size(kCurve60Tail))});
    ResampleCurveTable(t[77], {kCurve77, static_cast<int>(std::size(kCurve77)), nullptr, 0});

    // Capped at 1 from where sin(uπ/2) reaches 1/1.16, about u = 0.66.
    FillOdd(t[79], [](int, double u) { return std::min(1.16 * std::sin(u * kPi / 2.0), 1.0); });
    FillOdd(t[81], [](int, double u) {
        return std::sin(2.0 * kPi * u) * (1.0 - u) + u - std::cos(3.0 * kPi * u) * u -
               std::cos(6.0 * kPi * u) * u * u;
    });
    t[81].Normalize();
}

} // namespace Vorelan
