#include "engine/effects/TempoDelay.h"

#include <algorithm>
#include <cmath>

namespace Vorelan {

namespace {

double Clamp01(double v) noexcept
{
    return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v);
}

// Four seconds at 1.536 MHz: the longest line any sane rate asks for (48 MiB per line).
constexpr double kMaxLineFrames = 4.0 * 1536000.0;

} // namespace

TempoDelay::TempoDelay()
{
    AllocateLines(1024);
    for (VlFilterPaulKellett* filter : {&leftFilter, &rightFilter}) {
        filter->SetMode(VlFilterPaulKellett::kLowPass);
        filter->SetCoefficients(0.75, 0.0);
    }
}

void TempoDelay::AllocateLines(int32_t length)
{
    lineLength = std::max<int32_t>(1, length);
    leftLine.assign(static_cast<size_t>(lineLength), 0.0);
    rightLine.assign(static_cast<size_t>(lineLength), 0.0);
    // The old positions may lie beyond the new lines.
    leftPosition = 0;
    rightPosition = 0;
}

void TempoDelay::SetSampleRate(double rate)
{
    if (!std::isfinite(rate) || rate <= 0.0)
        return;
    sampleRate = rate;
    const double frames = 4.0 * std::trunc(rate * lineSecondsFactor);
    AllocateLines(static_cast<int32_t>(std::clamp(frames, 1.0, kMaxLineFrames)));
    leftFilter.Reset();
    rightFilter.Reset();
}

void TempoDelay::GrowLines(int frames)
{
    if (frames > lineLength)
        AllocateLines(frames);
}

void TempoDelay::ClearLines() noexcept
{
    std::fill(leftLine.begin(), leftLine.end(), 0.0);
    std::fill(rightLine.begin(), rightLine.end(), 0.0);
}

void TempoDelay::SetAmount(double x) noexcept
{
    if (std::isfinite(x))
        amount = Clamp01(x);
}

void TempoDelay::SetFeedback(double x) noexcept
{
    if (std::isfinite(x))
        feedback = Clamp01(x);
}

void TempoDelay::SetDamping(double x) noexcept
{
    if (!std::isfinite(x))
        return;
    for (VlFilterPaulKellett* filter : {&leftFilter, &rightFilter})
        filter->SetCoefficients(x, filter->resonance);
}

void TempoDelay::SetSpread(double x) noexcept
{
    if (!std::isfinite(x))
        return;
    spread = Clamp01(x);
    leftTimeFactor = 1.0 + (spread - 0.5) * 0.25;
    rightTimeFactor = 1.0 - (spread - 0.5) * 0.25;
}

void TempoDelay::SetTempo(double bpm) noexcept
{
    if (!std::isfinite(bpm) || !(bpm > 0.0) || bpm == tempo)
        return;
    tempo = bpm;
    beatLength = 60.0 / bpm;
}

int64_t TempoDelay::LengthFor(double timeFactor) const noexcept
{
    // Inf (a tempo near 0) caps at the line; the line is never shorter than 1.
    const double frames = std::trunc(beatLength * timeFactor * sampleRate);
    if (!(frames >= 1.0))
        return 1;
    return static_cast<int64_t>(std::min(frames, static_cast<double>(lineLength)));
}

int64_t TempoDelay::LeftLength() const noexcept
{
    return LengthFor(leftTimeFactor);
}

int64_t TempoDelay::RightLength() const noexcept
{
    return LengthFor(rightTimeFactor);
}

void TempoDelay::ProcessBlock(StereoBuffer& io, int frames) noexcept
{
    if (frames < 1 || frames > io.frames || io.left == nullptr || io.right == nullptr)
        return;
    const int64_t leftLength = LeftLength();
    const int64_t rightLength = RightLength();
    // A position beyond a shortened length plays its frame and then wraps; one beyond the line
    // itself cannot occur, but is brought back rather than trusted.
    if (leftPosition >= lineLength)
        leftPosition = 0;
    if (rightPosition >= lineLength)
        rightPosition = 0;
    double* left = leftLine.data();
    double* right = rightLine.data();
    for (int i = 0; i < frames; ++i) {
        const double dl = left[leftPosition];
        const double dr = right[rightPosition];
        left[leftPosition] = leftFilter.ProcessSample(io.left[i] + feedback * dl);
        right[rightPosition] = rightFilter.ProcessSample(io.right[i] + feedback * dr);
        if (++leftPosition >= leftLength)
            leftPosition = 0;
        if (++rightPosition >= rightLength)
            rightPosition = 0;
        io.left[i] += amount * dl;
        io.right[i] += amount * dr;
    }
}

void TempoDelay::Reset() noexcept
{
    ClearLines();
    leftPosition = 0;
    rightPosition = 0;
    leftFilter.Reset();
    rightFilter.Reset();
}

} // namespace Vorelan
