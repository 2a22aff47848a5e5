/*
 * Renders an instrument through per-channel double buffers and copies or adds each rendered piece
 * into the host's float or double buffers. Resize sizes the buffers ahead of time. Both Render
 * overloads pass to one template that splits a call into pieces no longer than the shortest
 * buffer, so rendering itself allocates nothing.
 */
#include "platform/iplug/IRenderScratch.h"
#include "platform/iplug/DenormalGuard.h"

#include <algorithm>

void IRenderScratch::Resize(int channels, int frames)
{
    // A frame count of 0 or less still gets one frame of room. Channels at or past count keep
    // whatever length they had.
    const int capacity = std::clamp(frames, 1, kMaxFrames);
    const int count = std::clamp(channels, 0, IPlugBase::kMaxChannels);
    for (int c = 0; c < count; ++c)
        buffers[c].assign(static_cast<size_t>(capacity), 0.0);
}

void IRenderScratch::Render(IPlugBase& plug, float* const* outputs, int outputCount, int frames,
                            bool accumulate) noexcept
{
    RenderPieces(plug, outputs, outputCount, frames, accumulate);
}

void IRenderScratch::Render(IPlugBase& plug, double* const* outputs, int outputCount,
                            int frames) noexcept
{
    RenderPieces(plug, outputs, outputCount, frames, false);
}

template <typename Sample>
void IRenderScratch::RenderPieces(IPlugBase& plug, Sample* const* outputs, int outputCount,
                                  int frames, bool accumulate) noexcept
{
    const int channels = plug.NOutputs();
    if (channels <= 0 || channels > IPlugBase::kMaxChannels)
        return;
    // The piece length is the shortest buffer among the plug's outputs. A single output whose
    // buffer was never sized gives 0, and then nothing is rendered.
    size_t room = buffers[0].size();
    double* pieces[IPlugBase::kMaxChannels] = {};
    for (int c = 0; c < channels; ++c) {
        room = std::min(room, buffers[c].size());
        pieces[c] = buffers[c].data();
    }
    const int capacity = static_cast<int>(room);
    // Host channels beyond the plug's outputs are ignored. A null outputs array still renders the
    // frames but writes none of them.
    const int copied = outputs != nullptr ? std::clamp(outputCount, 0, channels) : 0;
    // The conversion to the host's type flushes as the render does: a double tail far below
    // audibility would otherwise become a subnormal float.
    DenormalGuard denormals;
    // With 8 frames of scratch, a call of 20 renders pieces of 8, 8 and 4, each written at offset
    // done.
    for (int done = 0; done < frames && capacity > 0;) {
        const int n = std::min(capacity, frames - done);
        plug.ProcessBlock(nullptr, pieces, n);
        for (int c = 0; c < copied; ++c) {
            Sample* out = outputs[c];
            if (out == nullptr)
                continue;
            out += done;
            for (int i = 0; i < n; ++i) {
                auto value = static_cast<Sample>(pieces[c][i]);
                out[i] = accumulate ? out[i] + value : value;
            }
        }
        done += n;
    }
}
