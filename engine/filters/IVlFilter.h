#pragma once

namespace Vorelan {

// A filter that processes one sample at a time with its cutoff and resonance given per call.
// cutoff and resonance are normalised, 0..1.
class IVlFilter {
public:
    virtual ~IVlFilter() = default;
    virtual double Process(double input, double cutoff, double resonance) noexcept = 0;
    virtual void SetSampleRate(double rate) = 0;
    virtual void SetMode(int mode) noexcept = 0;
    virtual void Reset() noexcept = 0;
};

} // namespace Vorelan
