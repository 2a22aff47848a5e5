#include "engine/distortion/Distortion.h"

#include "engine/core/BlockSteps.h"
#include "engine/core/ChoiceIndex.h"
#include "engine/core/NormalizeToPeak.h"
#include "engine/core/Phase.h"
#include "engine/distortion/CurveTextParser.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

namespace Vorelan {

namespace {

// Curve id of a type id: 41 shares type 12's curve.
int CurveIndex(int typeId) noexcept
{
    return typeId == 41 ? 12 : typeId;
}

} // namespace

Distortion::Distortion(const DistortionDataProvider& provider) : provider(provider) {}

void Distortion::PrepareCurves() noexcept
{
    curves[0].ResetToIdentity();
    for (int id = 1; id < kDistortionCurveCount; ++id) {
        TransferCurve& curve = curves[id];
        const double* table = provider.Table(DistortionTypeTable(id));
        const int n = std::min<int>(curve.count, DistortionDataProvider::kTableLength);
        std::copy(table, table + n, curve.base.data);
    }
    currentCurve = &curves[0];
    smoothed.SetKeep(kSmoothKeep1ms);
    for (int id = 0; id < kDistortionTypeCount; ++id)
        typeCurves[id] = &curves[CurveIndex(id)];
}

TransferCurve* Distortion::CurveOfType(int id) noexcept
{
    if (id < 0 || id >= kDistortionTypeCount || typeCurves[id] == nullptr)
        return typeCurves[0];
    return typeCurves[id];
}

TransferCurve* Distortion::SelectType(double x) noexcept
{
    typeId = ChoiceIndex(x, kDistortionTypeCount - 1);
    TransferCurve* curve = CurveOfType(typeId);
    currentCurve = curve != nullptr ? curve : &curves[0];
    return currentCurve;
}

void Distortion::SetInterpolation(double x) noexcept
{
    // Negative or NaN reads as step; anything above 3 reads as cubic anyway.
    const int interpolation = ChoiceIndex(x, 3);
    for (TransferCurve& curve : curves)
        curve.interpolation = interpolation;
}

void Distortion::ProcessBlock(StereoBuffer& block, const double* modulation, int frames) noexcept
{
    if (bypass || amount == 0.0 || currentCurve == nullptr)
        return;
    if (frames <= 0 || frames > work.frames || frames > block.frames)
        return;

    std::copy(block.left, block.left + frames, work.left);
    std::copy(block.right, block.right + frames, work.right);
    currentCurve->ProcessBlock(work, frames);

    const double factor = DistortionTypeFactor(typeId);
    // Many curves do not pass through 0. Left so, silence would come out as a level that rises
    // with the amount, and every note would start and end on a step of that level, which the
    // filters after the unit turn into a slow swing. The curve is read relative to its value
    // at 0, before the gain: silence gives exact silence and a driven note stays centred.
    const double curveAtRest = currentCurve->Lookup(0.0, currentCurve->active);
    // Curves that are steep at 0 would lift the decaying tail of a filter before the unit, far
    // below hearing, to a steady level that ends in a step when the tail underflows. Input below
    // the quiet floor is silence to the shaper.
    const auto Shaped = [](double input, double curved, double gain) {
        return std::abs(input) < kQuietInput ? 0.0 : std::clamp(gain * curved, -1.0, 1.0);
    };
    const bool amountHeld = IsSettled(smoothed, amount);
    for (int i = 0; i < frames; ++i) {
        const double s = amountHeld ? smoothed.value : smoothed.Next(amount);
        const double c = modulation != nullptr ? s * modulation[i] : s;
        const double g = (mode == 1 || mode == 2) ? (c * drive + 1.0) * factor : 2.0 * c;
        double yL = Shaped(block.left[i], work.left[i] - curveAtRest, g);
        double yR = Shaped(block.right[i], work.right[i] - curveAtRest, g);
        if (mode == 2) {
            // Spans -2..2 on purpose: the fold adds level as well as harmonics.
            yL = 2.0 * std::sin(yL * kPi / 2.0);
            yR = 2.0 * std::sin(yR * kPi / 2.0);
        }
        const double h = c * 0.5; // at full amount, half shaped and half dry
        block.left[i] = h * yL + (1.0 - h) * block.left[i];
        block.right[i] = h * yR + (1.0 - h) * block.right[i];
    }
}

void Distortion::PassSilence(int frames) noexcept
{
    if (bypass || amount == 0.0 || currentCurve == nullptr)
        return;
    if (frames <= 0 || frames > work.frames)
        return;
    currentCurve->RebuildActive();
    StepSmoother(smoothed, amount, frames);
}

void Distortion::ApplyCurveOperation(int code) noexcept
{
    if (currentCurve == nullptr)
        return;
    TransferCurve& curve = *currentCurve;
    double* base = curve.base.data;
    const int n = curve.count;

    switch (static_cast<CurveOperation>(code)) {
    case CurveOperation::ResetToType:
        if (n != 0 && n <= DistortionDataProvider::kTableLength)
            std::copy(TypeTable(typeId), TypeTable(typeId) + n, base);
        break;
    case CurveOperation::Normalize:
        NormalizeToPeak(base, n, 1.0);
        break;
    case CurveOperation::Smooth: {
        if (n == 0)
            break;
        double prev = base[0];
        for (int i = 0; i < n; ++i) {
            base[i] = std::clamp((prev + base[i]) * 0.5, -1.0, 1.0);
            prev = base[i];
        }
        prev = base[n - 1];
        for (int i = n - 1; i >= 0; --i) {
            base[i] = std::clamp((prev + base[i]) * 0.5, -1.0, 1.0);
            prev = base[i];
        }
        break;
    }
    case CurveOperation::TaperCentre: {
        if (n < 16)
            break;
        const int m = n / 2;
        for (int k = 0; k < 8; ++k) {
            base[m - 1 - k] *= k / 8.0;
            base[m + k] *= k / 8.0;
        }
        break;
    }
    case CurveOperation::AddNoise:
        for (int i = 0; i < n; ++i) {
            const double sign = base[i] < 0.0 ? -1.0 : 1.0;
            const int r = noise.Next();
            base[i] += ((r % 32767) - 16383.5) / 16383.5 * sign * 0.0777;
            base[i] = std::clamp(base[i], -1.0, 1.0);
        }
        break;
    case CurveOperation::Staircase: {
        const int step = n >> 4;
        if (step == 0)
            break;
        double held = base[0];
        int next = step;
        for (int i = 0; i < n; ++i) {
            if (i == next) {
                next += step;
                held = base[i];
            } else {
                base[i] = held;
            }
        }
        break;
    }
    case CurveOperation::Identity:
        curve.ResetToIdentity();
        break;
    case CurveOperation::None:
    default:
        break;
    }
}

const double* Distortion::TypeTable(int id) const noexcept
{
    return provider.Table(DistortionTypeTable(id));
}

std::string Distortion::CurveToText() const
{
    if (currentCurve == nullptr)
        return std::string();
    return FormatCurveText(currentCurve->base.data, currentCurve->count);
}

// Values are parsed into a scratch array first: a short text must leave the points as they were.
bool Distortion::CurveFromText(std::string_view text)
{
    if (currentCurve == nullptr)
        return false;
    const int n = currentCurve->count;
    std::vector<double> values(static_cast<size_t>(n));
    CurveTextParser parser(values.data(), n);
    parser.Feed(text);
    if (parser.Finish() < n)
        return false;
    std::copy(values.begin(), values.end(), currentCurve->base.data);
    return true;
}

bool Distortion::CurveFromFile(const std::string& path)
{
    if (currentCurve == nullptr)
        return false;
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return false;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    const int n = currentCurve->count;
    std::vector<double> values(static_cast<size_t>(n));
    CurveTextParser parser(values.data(), n);
    char chunk[4096];
    while (file) {
        file.read(chunk, sizeof chunk);
        if (!parser.Feed(std::string_view(chunk, static_cast<size_t>(file.gcount()))))
            break;
    }
    file.close();
    if (parser.Finish() < n)
        return false;
    std::copy(values.begin(), values.end(), currentCurve->base.data);
    return true;
}

void Distortion::CopyCurveFrom(const Distortion* other)
{
    if (currentCurve == nullptr || other == nullptr || other->currentCurve == nullptr ||
        other == this)
        return;
    const TransferCurve& source = *other->currentCurve;
    TransferCurve& target = *currentCurve;
    if (&source == &target)
        return;
    target.interpolation = source.interpolation;
    if (target.count != source.count)
        target.Resize(source.count);
    std::copy(source.base.data, source.base.data + source.count, target.base.data);
}

void Distortion::RenderPreview(double* curveOut, double* waveOut) noexcept
{
    if (currentCurve != nullptr) {
        currentCurve->RebuildActive();
        for (int i = 0; i < kPreviewCurvePoints; ++i)
            curveOut[i] = currentCurve->Lookup(i * (2.0 / 127.0) - 1.0, currentCurve->active);
    } else {
        std::fill(curveOut, curveOut + kPreviewCurvePoints, 0.0);
    }
    for (int j = 0; j < kPreviewWaveSamples; ++j)
        preview.left[j] = preview.right[j] = std::sin(kTwoPi * j / kPreviewWaveSamples);
    ProcessBlock(preview, nullptr, kPreviewWaveSamples);
    std::copy(preview.left, preview.left + kPreviewWaveSamples, waveOut);
}

void Distortion::SetBlockSize(int n)
{
    work.Resize(n);
    work.Clear(work.frames);
}

void ApplyCurveOperationToBoth(Distortion& shown, Distortion& heard, int code)
{
    shown.ApplyCurveOperation(code);
    heard.CopyCurveFrom(&shown);
}

} // namespace Vorelan
