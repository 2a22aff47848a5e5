#pragma once

#include "engine/core/AudioProcessingUnit.h"
#include "engine/core/StereoBuffer.h"
#include "platform/dsp/Params.h"
#include "platform/dsp/SmoothedFilterDesign.h"

#include <memory>

namespace Vorelan {

// The one-knob sweep filter: a Chebyshev I low-pass and high-pass of order 2 in series. The
// lower half of the knob closes the low-pass, the upper half raises the high-pass, and the
// middle leaves both open. Parameter changes glide over 512 samples. Never bypassed by a
// parameter, so its crossfade stays at 1.
//
// Once the input has stayed quiet (below -120 dBFS) for 20 ms, what the filters still put out is
// their own ring; at rest the high-pass's is a slow swing of what it took out of the sound, such
// as a driven kick's few-hertz tail. That ring fades out over the next 10 ms and the filters
// start again from rest, so the end of a sound leaves no swing.
//
// Thread: ProcessBlock on the audio thread inside the render; every other call under the
// instance lock.
class DumpExpand : public AudioProcessingUnit {
public:
    DumpExpand();

    // Creates both designs with their defaults, then opens them: high-pass 20 Hz and
    // low-pass 21000 Hz, order 2, and clears their history.
    void CreateFilters();
    // x: 0..1 (clamped). 0 = low-pass at 20 Hz, 0.5 = both open, 1 = high-pass at 21000 Hz;
    // the cutoffs are held to 20..21000 Hz at every rate.
    void SetPosition(double x) noexcept;
    void SetSampleRate(double rate) override;
    // Grows both buffers to at least `frames`.
    void SetBlockSize(int frames);
    // Clears the history of the high-pass, then of the low-pass, and ends their glides at the
    // targets, as in a fresh unit.
    void ResetFilters() noexcept;
    // Input quieter than this on both channels counts as silence.
    static constexpr double kQuietLevel = 1e-6;
    static constexpr double kQuietHoldSeconds = 0.02; // quiet input before the ring fades
    static constexpr double kQuietFadeSeconds = 0.01; // length of the fade
    // In place; a block longer than the buffers passes unchanged.
    void ProcessBlock(StereoBuffer& io, int frames) noexcept;
    // For a block of exact silence: when both filters are at rest, so that the output is
    // silence too, moves the quiet count (with its restart), the glides and the crossfade on as
    // ProcessBlock would over `frames` frames and returns true, the block left as it is;
    // otherwise changes nothing and returns false.
    bool PassSilence(int frames) noexcept;

    double GetPosition() const noexcept { return position; }
    const Dsp::SmoothedFilterDesign* GetLowPass() const noexcept { return lowPass.get(); }
    const Dsp::SmoothedFilterDesign* GetHighPass() const noexcept { return highPass.get(); }

private:
    // The quiet count after a frame of input (l, r), held one past the restart count.
    int NextQuietCount(int count, double l, double r) const noexcept;
    // Gain on the filtered output at a quiet count: 1 through the hold, then down to 0.
    double QuietGain(int count) const noexcept;
    void ApplyCutoff(Dsp::SmoothedFilterDesign& design, Dsp::Params& params,
                     double control) noexcept;

    std::unique_ptr<Dsp::SmoothedFilterDesign> lowPass;  // Chebyshev I low-pass, DF I
    Dsp::Params lowPassParams;                           // values last applied to the low-pass
    std::unique_ptr<Dsp::SmoothedFilterDesign> highPass; // Chebyshev I high-pass, DF I
    Dsp::Params highPassParams;                          // values last applied to the high-pass
    double position = 0.5;                               // knob, 0..1
    StereoBuffer dry;                                    // the block as it came in
    StereoBuffer work;                                   // the block being filtered
    int quietFrames = 0;  // consecutive quiet input frames, up to restartFrames + 1
    int holdFrames = 882; // kQuietHoldSeconds at the rate
    int fadeFrames = 441; // kQuietFadeSeconds at the rate
};

} // namespace Vorelan
