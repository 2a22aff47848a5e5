/*
 * RenderOffline plays timed MIDI through a plug-in block by block. It sorts a copy of the messages
 * and resets the plug. For each block it sends the messages whose frame falls inside the block,
 * with their offset in the block, then processes the block into the result buffers. A final pass
 * over the output computes peak, RMS, last audible time and finiteness. AddNote builds the note
 * pairs it consumes.
 */
#include "tools/render/OfflineRender.h"

#include "platform/iplug/IPlugBase.h"

#include <algorithm>
#include <cmath>

namespace tools {

void AddNote(std::vector<TimedMidiMessage>& messages, int key, double start, double length,
             int velocity)
{
    // Note on with status 0x90, which is MIDI channel 1; the matching note off follows length
    // seconds later with velocity 0.
    messages.push_back({start, 0x90, static_cast<uint8_t>(key), static_cast<uint8_t>(velocity)});
    messages.push_back({start + length, 0x80, static_cast<uint8_t>(key), 0});
}

RenderResult RenderOffline(IPlugBase& plug, const RenderSettings& settings,
                           const std::vector<TimedMidiMessage>& input)
{
    std::vector<TimedMidiMessage> messages = input;
    std::stable_sort(
        messages.begin(), messages.end(),
        [](const TimedMidiMessage& a, const TimedMidiMessage& b) { return a.seconds < b.seconds; });

    // A block size below 1 is raised to 1, so the loop always advances.
    const int block = std::max(1, settings.blockSize);
    plug.Reset(settings.sampleRate, block);
    plug.SetHostTempo(settings.tempo);

    // For example, 2 s at 44100 Hz gives 88200 frames.
    const auto total = static_cast<int64_t>(std::llround(settings.seconds * settings.sampleRate));
    RenderResult result;
    result.left.resize(static_cast<size_t>(total));
    result.right.resize(static_cast<size_t>(total));

    size_t next = 0;
    for (int64_t start = 0; start < total; start += block) {
        const int n = static_cast<int>(std::min<int64_t>(block, total - start));
        while (next < messages.size()) {
            // A message goes to the block holding floor(seconds * rate). Messages before frame 0
            // get offset 0 in the first block, and those at or after the end of the render are
            // never sent.
            const auto frame =
                static_cast<int64_t>(std::floor(messages[next].seconds * settings.sampleRate));
            if (frame >= start + n)
                break;
            const TimedMidiMessage& m = messages[next];
            plug.ProcessMidiMessage(
                IMidiEvent{static_cast<int32_t>(std::max<int64_t>(0, frame - start)), m.status,
                           m.data1, m.data2});
            ++next;
        }
        // No inputs are passed; the plug-in writes straight into the result vectors at this
        // block's position.
        double* outputs[2] = {result.left.data() + start, result.right.data() + start};
        plug.ProcessBlock(nullptr, outputs, n);
    }

    double sum = 0.0;
    // An amplitude of 0.001 is -60 dB.
    const double floor60 = 0.001;
    for (int64_t i = 0; i < total; ++i) {
        for (double v :
             {result.left[static_cast<size_t>(i)], result.right[static_cast<size_t>(i)]}) {
            if (!std::isfinite(v)) {
                result.finite = false;
                continue;
            }
            result.peak = std::max(result.peak, std::abs(v));
            sum += v * v;
            if (std::abs(v) > floor60)
                result.soundSeconds = static_cast<double>(i) / settings.sampleRate;
        }
    }
    if (total > 0)
        result.rms = std::sqrt(sum / (2.0 * static_cast<double>(total)));
    return result;
}

} // namespace tools
