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
    leftQuiet = LineQuiet{};
    rightQuiet = LineQuiet{};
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
    leftQuiet = LineQuiet{};
    rightQuiet = LineQuiet{};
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
    const int64_t leftStart = leftPosition;
    const int64_t rightStart = rightPosition;
    int lastLeft = -1; // frame of the last nonzero write
    int lastRight = -1;
    for (int i = 0; i < frames; ++i) {
        const double dl = left[leftPosition];
        const double dr = right[rightPosition];
        const double wl = leftFilter.ProcessSample(io.left[i] + feedback * dl);
        const double wr = rightFilter.ProcessSample(io.right[i] + feedback * dr);
        left[leftPosition] = wl;
        right[rightPosition] = wr;
        lastLeft = wl != 0.0 ? i : lastLeft;
        lastRight = wr != 0.0 ? i : lastRight;
        if (++leftPosition >= leftLength)
            leftPosition = 0;
        if (++rightPosition >= rightLength)
            rightPosition = 0;
        io.left[i] += amount * dl;
        io.right[i] += amount * dr;
    }
    NoteWrites(leftQuiet, leftLength, leftStart, frames, lastLeft);
    NoteWrites(rightQuiet, rightLength, rightStart, frames, lastRight);
}

void TempoDelay::NoteWrites(LineQuiet& quiet, int64_t length, int64_t start, int frames,
                            int lastNonzero) noexcept
{
    if (length != quiet.length) {
        quiet.length = length;
        quiet.zeroWrites = 0;
    }
    if (lastNonzero >= 0) {
        quiet.end = std::max({quiet.end, length, start + 1});
        quiet.zeroWrites = frames - 1 - lastNonzero;
    } else {
        quiet.zeroWrites += frames;
    }
    // Zeros written over the whole of [0, length), and nothing beyond: the line is silent. One
    // write more than the length, since a position beyond a just shortened length writes its
    // first frame out there.
    if (quiet.zeroWrites > length && quiet.end <= length)
        quiet.end = 0;
}

int64_t TempoDelay::Advance(int64_t position, int64_t length, int frames) noexcept
{
    if (position >= length) // plays its frame, then wraps
        return (frames - 1) % length;
    return (position + frames) % length;
}

bool TempoDelay::PassSilence(int frames) noexcept
{
    if (frames < 1)
        return true;
    if (leftQuiet.end != 0 || rightQuiet.end != 0)
        return false;
    // Silence fed back from silent lines writes zeros (the damping passes 0 and keeps its
    // state), so the lines stay silent and only the positions move.
    const int64_t leftLength = LeftLength();
    const int64_t rightLength = RightLength();
    if (leftPosition >= lineLength)
        leftPosition = 0;
    if (rightPosition >= lineLength)
        rightPosition = 0;
    NoteWrites(leftQuiet, leftLength, leftPosition, frames, -1);
    NoteWrites(rightQuiet, rightLength, rightPosition, frames, -1);
    leftPosition = Advance(leftPosition, leftLength, frames);
    rightPosition = Advance(rightPosition, rightLength, frames);
    return true;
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
