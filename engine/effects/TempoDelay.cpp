#include "engine/effects/TempoDelay.h"

#include "engine/core/SimdLanes.h"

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

    // The dampings run side by side in one register, ProcessSample's operations lane by lane
    // with the coefficients, which hold through the block, read once. A frame that takes one of
    // ProcessSample's other cases (an input of 0 or not finite, stages that overflow) or a pair
    // of filters in different modes runs on the filters themselves.
    using V = SimdLanes<2>::V;
    const int mode = leftFilter.mode;
    const bool sideBySide = rightFilter.mode == mode;
    const V g = {leftFilter.Coefficient(), rightFilter.Coefficient()};
    const V loop = {leftFilter.feedback, rightFilter.feedback};
    const V gains = {feedback, feedback};
    V s1, s2, s3, s4;
    const auto loadStages = [&] {
        s1 = V{leftFilter.stage1, rightFilter.stage1};
        s2 = V{leftFilter.stage2, rightFilter.stage2};
        s3 = V{leftFilter.stage3, rightFilter.stage3};
        s4 = V{leftFilter.stage4, rightFilter.stage4};
    };
    loadStages();
    const auto storeStages = [&] {
        leftFilter.stage1 = s1[0];
        leftFilter.stage2 = s2[0];
        leftFilter.stage3 = s3[0];
        leftFilter.stage4 = s4[0];
        rightFilter.stage1 = s1[1];
        rightFilter.stage2 = s2[1];
        rightFilter.stage3 = s3[1];
        rightFilter.stage4 = s4[1];
    };
    // Locals, so the stores to the block do not send them back to memory every frame.
    double* const inLeft = io.left;
    double* const inRight = io.right;
    const double echo = amount;
    int64_t leftAt = leftPosition;
    int64_t rightAt = rightPosition;
    for (int i = 0; i < frames; ++i) {
        const V d = {left[leftAt], right[rightAt]};
        const V x = V{inLeft[i], inRight[i]} + gains * d;
        const V n1 = s1 + g * ((x - s1) + loop * (s1 - s2));
        const V n2 = s2 + g * (n1 - s2);
        const V n3 = s3 + g * (n2 - s3);
        const V n4 = s4 + g * (n3 - s4);
        V w;
        // Both terms are 0 exactly when x and n1 - n4 are finite, else one is NaN.
        const V spread = n1 - n4;
        if (sideBySide && AllLanes(x != V{}) && AllLanes((x - x) + (spread - spread) == V{})) {
            s1 = n1;
            s2 = n2;
            s3 = n3;
            s4 = n4;
            switch (mode) {
            case VlFilterPaulKellett::kLowPass:
                w = n4;
                break;
            case VlFilterPaulKellett::kHighPass:
                w = x - n4;
                break;
            case VlFilterPaulKellett::kBandPass:
                w = spread;
                break;
            default:
                w = V{};
                break;
            }
        } else {
            storeStages();
            w = V{leftFilter.ProcessSample(x[0]), rightFilter.ProcessSample(x[1])};
            loadStages();
        }
        left[leftAt] = w[0];
        right[rightAt] = w[1];
        lastLeft = w[0] != 0.0 ? i : lastLeft;
        lastRight = w[1] != 0.0 ? i : lastRight;
        if (++leftAt >= leftLength)
            leftAt = 0;
        if (++rightAt >= rightLength)
            rightAt = 0;
        inLeft[i] += echo * d[0];
        inRight[i] += echo * d[1];
    }
    leftPosition = leftAt;
    rightPosition = rightAt;
    storeStages();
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
