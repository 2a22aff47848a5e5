/*
 * Turns a declaration into a record with a usable range and shape, then converts between real
 * values, the normalised 0..1 scale and display text. Every setter stores through Clamp or
 * FromNormalized, so the atomic value stays inside [minimum, maximum].
 */
#include "platform/iplug/IParamRecord.h"

#include "platform/crt/NumberText.h"

#include <cmath>
#include <cstring>

namespace {

std::string CutText(const char* text)
{
    // A null text becomes empty; otherwise at most kMaxTextLength bytes are kept, stopping earlier
    // at a terminator.
    if (text == nullptr)
        return {};
    return std::string(text, strnlen(text, IParamRecord::kMaxTextLength));
}

} // namespace

void IParamRecord::InitDouble(const char* newName, double initial, double newMinimum,
                              double newMaximum, double newStep, const char* newLabel,
                              const char* newGroup, double newShape)
{
    if (type == Type::kNone)
        type = Type::kDouble;
    name = CutText(newName);
    label = CutText(newLabel);
    group = CutText(newGroup);
    minimum = std::isfinite(newMinimum) ? newMinimum : 0.0;
    // Compared with the already-sanitised minimum, so a declared range of 1..1 becomes 1..2 and
    // the divisions below never see a zero span.
    maximum = std::isfinite(newMaximum) && newMaximum > minimum ? newMaximum : minimum + 1.0;
    step = newStep;
    shape = std::isfinite(newShape) && newShape > 0.0 ? newShape : 1.0;
    displayPrecision = DisplayPrecisionForStep(newStep);
    // Runs after the range is set, so the initial value clamps into the new range: 2.0 declared on
    // 0..1 gives 1.0.
    defaultValue = Clamp(initial);
    value.store(defaultValue, std::memory_order_relaxed);
}

int IParamRecord::DisplayPrecisionForStep(double s) noexcept
{
    int decimals = 0;
    // A NaN step never equals its floor, so it runs to kMaxDecimals; an infinite step equals its
    // floor and gives 0.
    while (decimals < kMaxDecimals && s != std::floor(s)) {
        ++decimals;
        s *= 10.0;
    }
    return decimals;
}

double IParamRecord::Clamp(double real) const noexcept
{
    // NaN is caught first because both comparisons are false for it, so it would otherwise pass
    // through unchanged.
    if (std::isnan(real) || real < minimum)
        return minimum;
    if (real > maximum)
        return maximum;
    return real;
}

double IParamRecord::ToNormalized(double real) const noexcept
{
    double n = (Clamp(real) - minimum) / (maximum - minimum);
    if (shape != 1.0)
        n = std::pow(n, 1.0 / shape);
    return n;
}

double IParamRecord::FromNormalized(double normalized) const noexcept
{
    if (std::isnan(normalized))
        return minimum;
    double n = normalized < 0.0 ? 0.0 : (normalized > 1.0 ? 1.0 : normalized);
    if (shape != 1.0)
        n = std::pow(n, shape);
    return Clamp(minimum + n * (maximum - minimum));
}

void IParamRecord::Set(double real) noexcept
{
    value.store(Clamp(real), std::memory_order_relaxed);
}

void IParamRecord::SetNormalized(double normalized) noexcept
{
    value.store(FromNormalized(normalized), std::memory_order_relaxed);
}

std::string IParamRecord::GetDisplayText() const
{
    return GetDisplayText(Value());
}

std::string IParamRecord::GetDisplayText(double real) const
{
    return crt::FormatFixed(Clamp(real), displayPrecision);
}
