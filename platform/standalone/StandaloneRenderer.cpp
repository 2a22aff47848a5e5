/*
 * Renders the instrument into a non-interleaved device buffer. Prepare clamps the channel indices
 * and sizes two scratch pieces. Render clears the buffer, then, under the instance lock, hands
 * queued MIDI to the instrument and adds its output piece by piece into the left and right
 * channels.
 */
#include "platform/standalone/StandaloneRenderer.h"

#include <algorithm>
#include <mutex>

void StandaloneRenderer::Prepare(IPlugBase* newInstrument, unsigned channelCount,
                                 unsigned leftChannel, unsigned rightChannel, unsigned maxFrames)
{
    instrument = newInstrument;
    channels = channelCount;
    // Indices past the device's channels clamp to its last channel: left 5 on a three-channel
    // device writes channel 2.
    left = std::min(leftChannel, channelCount > 0 ? channelCount - 1 : 0);
    right = std::min(rightChannel, channelCount > 0 ? channelCount - 1 : 0);
    // At least one frame, so each pass of the render loop advances.
    const size_t frames = std::max(1U, maxFrames);
    leftPiece.assign(frames, 0.0);
    rightPiece.assign(frames, 0.0);
}

void StandaloneRenderer::Render(double* deviceBuffer, unsigned frames) noexcept
{
    if (deviceBuffer == nullptr)
        return;
    // Every channel is cleared first; before Prepare there are 0 channels, so nothing is touched.
    std::fill(deviceBuffer, deviceBuffer + static_cast<size_t>(channels) * frames, 0.0);
    if (instrument == nullptr || channels == 0)
        return;

    std::lock_guard guard(instrument->GetInstanceLock());
    IMidiEvent event;
    while (midiInput.Pop(event))
        instrument->HandleMidiMessage(event);

    double* leftOut = deviceBuffer + static_cast<size_t>(left) * frames;
    double* rightOut = deviceBuffer + static_cast<size_t>(right) * frames;
    const unsigned pieceFrames = static_cast<unsigned>(leftPiece.size());
    for (unsigned done = 0; done < frames;) {
        // A buffer longer than the pieces is rendered in parts: 100 frames with 64-frame pieces
        // run as 64, then 36.
        const unsigned n = std::min(pieceFrames, frames - done);
        double* outputs[2] = {leftPiece.data(), rightPiece.data()};
        instrument->ProcessBlock(nullptr, outputs, static_cast<int>(n));
        for (unsigned i = 0; i < n; ++i) {
            // Output is added rather than copied, so left and right on the same channel sum: 0.25
            // + -0.5 = -0.25 in mono.
            leftOut[done + i] += leftPiece[i];
            rightOut[done + i] += rightPiece[i];
        }
        done += n;
    }
}
