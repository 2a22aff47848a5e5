#pragma once

#include "tools/render/MidiFile.h"

#include <vector>

class IPlugBase;

namespace tools {

struct RenderSettings {
    double sampleRate = 44100.0;
    int blockSize = 512;
    double tempo = 120.0; // beats per minute reported as the host tempo
    double seconds = 2.0; // length of the render
};

struct RenderResult {
    std::vector<double> left;
    std::vector<double> right;
    double peak = 0.0;       // largest absolute sample
    double rms = 0.0;        // over the whole render, both channels
    double soundSeconds = 0; // time of the last sample above -60 dB
    bool finite = true;      // no NaN or infinity anywhere
};

// Renders through the plug-in exactly as a host would: a reset with the rate and block size,
// then per block the block's MIDI messages with their offsets, then the block.
RenderResult RenderOffline(IPlugBase& plug, const RenderSettings& settings,
                           const std::vector<TimedMidiMessage>& messages);

// Note on and note off pairs for one key.
void AddNote(std::vector<TimedMidiMessage>& messages, int key, double start, double length,
             int velocity = 100);

} // namespace tools
