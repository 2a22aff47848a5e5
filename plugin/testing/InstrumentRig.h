#pragma once

// Helpers for the instrument's tests: a host-like driver that sends timed MIDI and renders
// blocks, parameter setting by real value, and measurements taken from the audio.

#include "plugin/GroxWenlo.h"
#include "plugin/ParameterTable.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace gw_test {

// One MIDI message at an absolute frame of the render.
struct TimedEvent {
    int64_t frame = 0;
    uint8_t status = 0x90;
    uint8_t data1 = 0;
    uint8_t data2 = 0;
};

// Both output channels of a render.
struct Stereo {
    std::vector<double> left;
    std::vector<double> right;
};

// Drives one instrument as a host does: per block, first the block's MIDI with its offsets,
// then the block. The frame counter runs on across calls.
class HostDriver {
public:
    explicit HostDriver(GroxWenlo& plug, int blockFrames) : plug(plug), block(blockFrames) {}

    void Schedule(const TimedEvent& event) { pending.push_back(event); }
    void NoteOn(int64_t frame, int key, int velocity = 100)
    {
        Schedule({frame, 0x90, static_cast<uint8_t>(key), static_cast<uint8_t>(velocity)});
    }
    void NoteOff(int64_t frame, int key) { Schedule({frame, 0x80, static_cast<uint8_t>(key), 0}); }

    // Renders frames more frames, appending to out.
    void Render(int64_t frames, Stereo& out)
    {
        std::vector<double> left(static_cast<size_t>(block)), right(static_cast<size_t>(block));
        double* outputs[2] = {left.data(), right.data()};
        for (int64_t done = 0; done < frames;) {
            const int n = static_cast<int>(std::min<int64_t>(block, frames - done));
            for (auto it = pending.begin(); it != pending.end();) {
                if (it->frame < now + n) {
                    IMidiEvent event;
                    event.mOffset = static_cast<int32_t>(std::max<int64_t>(0, it->frame - now));
                    event.mStatus = it->status;
                    event.mData1 = it->data1;
                    event.mData2 = it->data2;
                    plug.ProcessMidiMessage(event);
                    it = pending.erase(it);
                } else {
                    ++it;
                }
            }
            plug.ProcessBlock(nullptr, outputs, n);
            out.left.insert(out.left.end(), left.begin(), left.begin() + n);
            out.right.insert(out.right.end(), right.begin(), right.begin() + n);
            done += n;
            now += n;
        }
    }

    Stereo Render(int64_t frames)
    {
        Stereo out;
        Render(frames, out);
        return out;
    }

    int64_t Now() const noexcept { return now; }

private:
    GroxWenlo& plug;
    int block;
    int64_t now = 0;
    std::vector<TimedEvent> pending;
};

// Sets parameter id to a real value through the editor's path (host told, application run).
inline void SetReal(GroxWenlo& plug, int id, double value)
{
    plug.SetParamFromGui(id, value / plug.GetParam(id)->GetMax());
}

inline double Value(const GroxWenlo& plug, int id)
{
    return plug.GetParam(id)->Value();
}

// A plain held tone: oscillator 1 a sine at the key's own pitch (standard MIDI note mode, no
// pitch envelope, no click), an envelope of 0.05 s attack, 0.1 s decay to 0.6 and 0.1 s
// release, limiter off; the effect chain stays on with its program-0 settings.
inline void LoadTone(GroxWenlo& plug)
{
    plug.RecallPreset(0);
    SetReal(plug, ParamId::kNoteTransposeMode, 0.0); // standard MIDI
    SetReal(plug, ParamId::kPitchOnOff, 0.0);
    SetReal(plug, ParamId::kBassLayerClick, 0.0);
    SetReal(plug, ParamId::kOsc1LfoTempoSync, 0.0); // LFO amounts are 0 anyway
    SetReal(plug, ParamId::kLimiterMode, 0.0);
    // Attack, decay, sustain, release and duration follow one another in both envelopes.
    for (int base : {ParamId::kEnvAttack, ParamId::kFilterAttack}) {
        SetReal(plug, base + 0, 0.05); // attack, x duration scale of 1 s
        SetReal(plug, base + 1, 0.1);  // decay
        SetReal(plug, base + 2, 0.6);  // sustain
        SetReal(plug, base + 3, 0.1);  // release
        SetReal(plug, base + 4, 0.2);  // duration: 1 s per normalised time
    }
    static_assert(ParamId::kEnvDuration == ParamId::kEnvAttack + 4 &&
                  ParamId::kFilterDuration == ParamId::kFilterAttack + 4);
}

// Frequency of the rising zero crossings of x[begin, end), linearly interpolated; 0 when fewer
// than two crossings.
inline double MeasureFrequency(const std::vector<double>& x, size_t begin, size_t end,
                               double sampleRate)
{
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (size_t i = begin + 1; i < end && i < x.size(); ++i)
        if (x[i - 1] < 0.0 && x[i] >= 0.0) {
            const double t = static_cast<double>(i - 1) + (-x[i - 1]) / (x[i] - x[i - 1]);
            if (crossings == 0)
                first = t;
            last = t;
            ++crossings;
        }
    if (crossings < 2)
        return 0.0;
    return (crossings - 1) * sampleRate / (last - first);
}

inline double Rms(const std::vector<double>& x, size_t begin, size_t end)
{
    double sum = 0.0;
    end = std::min(end, x.size());
    for (size_t i = begin; i < end; ++i)
        sum += x[i] * x[i];
    return end > begin ? std::sqrt(sum / static_cast<double>(end - begin)) : 0.0;
}

inline double Peak(const std::vector<double>& x, size_t begin = 0, size_t end = SIZE_MAX)
{
    double peak = 0.0;
    end = std::min(end, x.size());
    for (size_t i = begin; i < end; ++i)
        peak = std::max(peak, std::abs(x[i]));
    return peak;
}

inline bool AllFinite(const Stereo& s)
{
    for (const std::vector<double>* channel : {&s.left, &s.right})
        for (double v : *channel)
            if (!std::isfinite(v))
                return false;
    return true;
}

} // namespace gw_test
