/*
 * Defines a test instrument whose presets, state and sound are simple enough for tests to predict.
 * The constructor stores three presets by setting parameters and taking the state each time, then
 * recalls the first. MIDI events go from HandleMidiMessage into a pending list, which RenderBlock
 * applies at their frame offsets, carrying later ones into the next block. The public counters let
 * tests see how often each hook ran.
 */
#pragma once

// A small instrument for the wrapper tests and the test modules: one sine voice per key, three
// parameters, three presets, a state with a tag in front, pitch bend, and a parameter that the
// render itself sets when the host tempo changes (as tempo-synced instruments do).

#include "platform/iplug/IPlugBase.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

class SineTestPlug : public IPlugBase {
public:
    static constexpr int kGain = 0;      // output gain, 0..1
    static constexpr int kOctave = 1;    // -2..2 octaves, whole steps
    static constexpr int kTempoEcho = 2; // host tempo / 300, set by the render
    static constexpr int kParams = 3;
    static constexpr int kPresets = 3;
    static constexpr int32_t kStateTag = 0x53544154; // 'STAT'
    // 4 + 3 * 8 = 28 bytes.
    static constexpr int kStateBytes = 4 + kParams * 8;

    static IPlugConfig Config(PlugFormat format)
    {
        IPlugConfig config;
        config.effectName = "Sine Test";
        config.productName = "";
        config.makerName = "Test Maker";
        config.uniqueId = 0x536E5473; // 'SnTs'
        config.makerId = 0x54734D6B;  // 'TsMk'
        config.version = 0x00010002;
        config.paramCount = kParams;
        config.presetCount = kPresets;
        config.channelIO = "0-1 0-2";
        config.format = format;
        return config;
    }

    explicit SineTestPlug(PlugFormat format = PlugFormat::kVst2) : IPlugBase(Config(format))
    {
        GetParam(kGain)->InitDouble("Gain", 0.5, 0.0, 1.0, 0.01, "", "Main");
        GetParam(kOctave)->InitDouble("Octave", 0.0, -2.0, 2.0, 1.0, "oct", "Main");
        GetParam(kTempoEcho)->InitDouble("Tempo Echo", 0.4, 0.0, 1.0, 0.001, "", "Main");
        const char* names[kPresets] = {"Quiet", "Loud and very long preset name here", "Low"};
        const double gains[kPresets] = {0.2, 0.9, 0.5};
        const double octaves[kPresets] = {0.0, 1.0, -1.0};
        // Each preset takes the state after its gain and octave are set. Tempo Echo stays at its
        // default 0.4 in all three.
        for (int p = 0; p < kPresets; ++p) {
            GetParam(kGain)->Set(gains[p]);
            GetParam(kOctave)->Set(octaves[p]);
            IStateChunk chunk;
            WriteStateChunk(chunk);
            StorePresetFromChunk(names[p], chunk);
        }
        RecallPreset(0);
    }

    bool WriteStateChunk(IStateChunk& chunk) override
    {
        chunk.PutInt32(kStateTag);
        return SerializeParams(chunk);
    }

    int ReadStateChunk(const IStateChunk& chunk, int pos) override
    {
        int32_t tag = 0;
        pos = chunk.GetInt32(tag, pos);
        // A wrong tag refuses the chunk before any parameter is read.
        if (pos < 0 || tag != kStateTag)
            return -1;
        return UnserializeParams(chunk, pos);
    }

    void PrepareForSampleRate() override
    {
        ++resets;
        for (Voice& voice : voices)
            voice = Voice{};
    }

    void ActivationChanged(bool active) override { activations += active ? 1 : -1; }

    void HandleMidiMessage(const IMidiEvent& event) override
    {
        // Only 256 events can wait at once and later ones are dropped, but midiMessages counts
        // every message.
        if (pendingCount < static_cast<int>(pending.size()))
            pending[static_cast<size_t>(pendingCount++)] = event;
        ++midiMessages;
    }

    void NotifyHostIdentified() override { ++identified; }

    void RenderBlock(double** /*inputs*/, double** outputs, int frames) override
    {
        double tempo = HostTempo();
        // The parameter is set only when the tempo changes. 120 BPM gives 0.4, and anything above
        // 300 clamps to 1.
        if (tempo != lastTempo) {
            lastTempo = tempo;
            SetParamFromGui(kTempoEcho, std::clamp(tempo / 300.0, 0.0, 1.0));
        }
        const double gain = GetParam(kGain)->Value();
        const double octave = std::exp2(GetParam(kOctave)->Value());
        const double rate = GetSampleRate();
        for (int i = 0; i < frames; ++i) {
            // An event is applied at the frame equal to its offset, before that frame's sample is
            // computed.
            for (int e = 0; e < pendingCount; ++e)
                if (pending[static_cast<size_t>(e)].mOffset == i)
                    Apply(pending[static_cast<size_t>(e)]);
            double sum = 0.0;
            for (Voice& voice : voices) {
                if (voice.key < 0)
                    continue;
                sum += voice.level * std::sin(voice.phase);
                // The step is 2π·hz·octave·bend / rate. At 440 Hz and a 44100 Hz rate, with no
                // octave or bend, it is about 0.0627 radians.
                voice.phase += 2.0 * 3.141592653589793 * voice.hz * octave * bend / rate;
                if (voice.phase > 2.0 * 3.141592653589793)
                    voice.phase -= 2.0 * 3.141592653589793;
            }
            outputs[0][i] = gain * sum;
            // Right is the negated left, so tests can tell the channels apart.
            outputs[1][i] = -gain * sum;
        }
        // Events due later move on to the next block; their offsets count from its start.
        int kept = 0;
        for (int e = 0; e < pendingCount; ++e) {
            IMidiEvent event = pending[static_cast<size_t>(e)];
            // An event inside this block was already applied and is dropped. One at or past frames
            // is kept with its offset moved back, so offset 70 in a 64-frame block becomes 6.
            if (event.mOffset >= frames) {
                event.mOffset -= frames;
                pending[static_cast<size_t>(kept++)] = event;
            }
        }
        pendingCount = kept;
    }

    int resets = 0;
    int activations = 0;
    int midiMessages = 0;
    int identified = 0;
    double bend = 1.0; // pitch factor from the last bend

private:
    struct Voice {
        int key = -1;       // MIDI key, -1 = idle
        double hz = 0.0;    // key frequency
        double level = 0.0; // velocity / 127 / 4
        double phase = 0.0; // radians
    };

    void Apply(const IMidiEvent& event)
    {
        int kind = event.Kind();
        if (kind == IMidiEvent::kPitchBend) {
            // The two data bytes form a 14-bit value centred on 8192, and amount spans ±2
            // semitones: 8192 gives bend 1, and 0 gives 2^(-2/12).
            double amount = (event.mData1 + 128.0 * event.mData2 - 8192.0) / 8192.0;
            bend = std::exp2(amount * 2.0 / 12.0);
        } else if (kind == IMidiEvent::kNoteOn && event.mData2 > 0) {
            for (Voice& voice : voices) {
                if (voice.key < 0) {
                    voice.key = event.mData1;
                    // Key 69 is 440 Hz, and every 12 keys double it.
                    voice.hz = 440.0 * std::exp2((event.mData1 - 69) / 12.0);
                    voice.level = event.mData2 / 127.0 / 4.0;
                    voice.phase = 0.0;
                    break;
                }
            }
        } else if (kind == IMidiEvent::kNoteOff || kind == IMidiEvent::kNoteOn) {
            // Every voice on that key is freed, including when the same key was started twice.
            for (Voice& voice : voices)
                if (voice.key == event.mData1)
                    voice.key = -1;
        }
    }

    std::array<Voice, 8> voices{};         // sine voices
    std::array<IMidiEvent, 256> pending{}; // events of this block and later ones
    int pendingCount = 0;                  // used entries of pending
    double lastTempo = -1.0;               // tempo seen by the last render
};
