#pragma once

#include "platform/iplug/IPlugBase.h"

#include <vector>

// Scratch buffers through which a plug-in format renders the instrument when the host's buffers
// cannot take the render directly (single precision, a channel left out). A call is rendered in
// pieces of at most the scratch length, and each piece is converted into the host's buffers.
class IRenderScratch {
public:
    static constexpr int kMaxFrames = 8192; // frames per piece at most

    // Room for channels (0..IPlugBase::kMaxChannels) of frames (1..kMaxFrames) each.
    // Thread: host, under the instance lock or before processing starts; allocates.
    void Resize(int channels, int frames);

    // Renders frames of plug's outputs and writes channel c into outputs[c] for c < outputCount
    // (null channels are rendered and skipped); accumulate adds into the outputs instead.
    // Renders nothing when the scratch has no room for every output of plug.
    // Thread: audio, under the instance lock.
    void Render(IPlugBase& plug, float* const* outputs, int outputCount, int frames,
                bool accumulate) noexcept;
    void Render(IPlugBase& plug, double* const* outputs, int outputCount, int frames) noexcept;

private:
    template <typename Sample>
    void RenderPieces(IPlugBase& plug, Sample* const* outputs, int outputCount, int frames,
                      bool accumulate) noexcept;

    std::vector<double> buffers[IPlugBase::kMaxChannels]; // one piece per output channel
};
