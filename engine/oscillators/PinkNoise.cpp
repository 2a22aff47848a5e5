#include "engine/oscillators/PinkNoise.h"

namespace Vorelan {

// Sum of the three weights; with draws averaging 16383.5 the long-run mean is 0.
static constexpr double kPinkCentre = 0.78096274;

double PinkNoise::NextSample() noexcept
{
    const double r1 = random.Next();
    s1 = (s1 - r1) * 0.319 + r1;
    const double r2 = random.Next();
    s2 = (s2 - r2) * 0.7756 + r2;
    const double r3 = random.Next();
    s3 = (s3 - r3) * 0.9613 + r3;
    return (0.02109238 * s1 + 0.07113478 * s2 + 0.68873558 * s3) * 6.103701895199438e-05 -
           kPinkCentre;
}

} // namespace Vorelan
