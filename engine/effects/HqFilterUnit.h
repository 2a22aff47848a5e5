#pragma once

#include "engine/core/AudioProcessingUnit.h"
#include "engine/core/StereoBuffer.h"
#include "platform/dsp/SmoothedFilterDesign.h"

#include <cstdint>
#include <memory>

namespace Vorelan {

// A band-limiting pair of order-4 Bessel filters (low-pass and high-pass). The instrument
// builds one and keeps it; it has no block process and is never re-rated or reconfigured.
//
// Thread: built and configured on the thread that creates the instrument.
class HqFilterUnit : public AudioProcessingUnit {
public:
    HqFilterUnit();
    ~HqFilterUnit() override;

    // Creates both designs (two channels, direct form II, 512-sample glides) with their
    // defaults and order 4, then applies the stored mode.
    void CreateFilters();
    // 1: low-pass 20000 Hz, high-pass 20 Hz; 2: 20000 Hz and 40 Hz; others change nothing else.
    void SetMode(int mode) noexcept;
    void SetSampleRate(double rate) override;

    const Dsp::SmoothedFilterDesign* GetLowPass() const noexcept { return lowPass.get(); }
    const Dsp::SmoothedFilterDesign* GetHighPass() const noexcept { return highPass.get(); }

private:
    StereoBuffer buffer{1024};                           // block room, unused while dormant
    std::unique_ptr<Dsp::SmoothedFilterDesign> lowPass;  // Bessel low-pass
    std::unique_ptr<Dsp::SmoothedFilterDesign> highPass; // Bessel high-pass
    int32_t mode = 0;                                    // 0 none, 1 20 Hz..20 kHz, 2 40 Hz..20 kHz
};

} // namespace Vorelan
